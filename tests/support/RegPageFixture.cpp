// SPDX-License-Identifier: Apache-2.0
#include "RegPageFixture.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

QListWidget *RegPageFixture::list() const
{
    return child<QListWidget>("regListWidget");
}

QTableWidget *RegPageFixture::table() const
{
    return child<QTableWidget>("regTableWidget");
}

QLineEdit *RegPageFixture::box(int row) const
{
    return qobject_cast<QLineEdit *>(table()->cellWidget(row, 2));
}

QLineEdit *RegPageFixture::hexBox() const
{
    if (auto *hex = page->findChild<QLineEdit *>(QStringLiteral("int32LineEdit")))
        return hex;
    return child<QLineEdit>("uint8LineEdit");
}

void RegPageFixture::doubleClickRegister(int row)
{
    const QPoint point = list()->visualItemRect(list()->item(row)).center();
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, point);
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, point);
}

void RegPageFixture::click(const char *button)
{
    QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton);
}
