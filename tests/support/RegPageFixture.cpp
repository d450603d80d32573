// SPDX-License-Identifier: Apache-2.0
#include "RegPageFixture.h"

#include <QFile>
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
    // Column 2 holds the value box as a cell widget; null when that cell has no QLineEdit.
    return qobject_cast<QLineEdit *>(table()->cellWidget(row, 2));
}

QLineEdit *RegPageFixture::hexBox() const
{
    // The 32-bit page's field is tried first; only without it must the 8-bit field exist, else
    // child() ends the program.
    if (auto *hex = page->findChild<QLineEdit *>(QStringLiteral("int32LineEdit")))
        return hex;
    return child<QLineEdit>("uint8LineEdit");
}

void RegPageFixture::doubleClickRegister(int row)
{
    // The centre of the row's rectangle, in viewport coordinates, where both clicks land.
    const QPoint point = list()->visualItemRect(list()->item(row)).center();
    // A single click first selects the row, as the engineer's first click does, before the double
    // click.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, point);
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, point);
}

void RegPageFixture::click(const char *button)
{
    QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton);
}

void RegPageFixture::startBench()
{
    // Replaces any bench left from before.
    bench = std::make_unique<SimBench>();
}

bool RegPageFixture::openLink(std::unique_ptr<QHID_Basic_Class> made)
{
    // Stored before opening, so endBench removes the link even when open fails.
    link = std::move(made);
    return link->open();
}

void RegPageFixture::endBench()
{
    // The page goes first: it holds a plain pointer to the link, given by setDevice in showPage.
    page.reset();
    dialogs.reset();
    link.reset();
    bench.reset();
}

QString RegPageFixture::file(const QString &name, const QByteArray &content) const
{
    const QString path = dir.filePath(name);
    QFile out(path);
    // A file that cannot be opened is left unwritten; its path is returned all the same.
    if (out.open(QIODevice::WriteOnly))
        out.write(content);
    return path;
}
