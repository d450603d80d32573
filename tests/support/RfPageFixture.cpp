// SPDX-License-Identifier: Apache-2.0
#include "RfPageFixture.h"

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QThread>

void RfPageFixture::click(const char *button)
{
    // click() emits the button's signals without mouse events, and works on any QAbstractButton,
    // checkable ones too.
    child<QAbstractButton>(button)->click();
}

QList<QPushButton *> RfPageFixture::actionButtons() const
{
    QList<QPushButton *> list;
    for (const char *name : {"pushButton_updatePara", "pushButton_continuous_test", "pushButton_kmod_250k",
                             "pushButton_kmod_2m", "pushButton_kmod_1m", "pushButton_berTest"})
        list << child<QPushButton>(name);
    return list;
}

QThread *RfPageFixture::testThread() const
{
    // Null when the page has no such thread, unlike child(), which ends the program.
    return page->findChild<QThread *>("testThread");
}

QStringList RfPageFixture::logLines() const
{
    QStringList lines;
    // A stamp such as [12:34:56.789] is 14 characters, which mid(14) drops.
    const QRegularExpression stamp("^\\[\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d\\]");
    for (QString line : child<QPlainTextEdit>("plainTextEdit_log")->toPlainText().split('\n', Qt::SkipEmptyParts)) {
        // The first line without a stamp replaces the whole result.
        if (!stamp.match(line).hasMatch())
            return {"no time stamp: " + line};
        lines << line.mid(14);
    }
    return lines;
}

void RfPageFixture::makePage()
{
    rig = std::make_unique<RfTestBench>();
    // The page gets the rig's link by plain pointer, so it must go before the rig.
    page = std::make_unique<RF_Test>(rig->link.get());
}

void RfPageFixture::removePage()
{
    // The answerer goes first, then the page, then the rig it points into.
    boxes.reset();
    page.reset();
    rig.reset();
}
