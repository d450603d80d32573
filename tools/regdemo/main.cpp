// SPDX-License-Identifier: Apache-2.0
// The register workspace on a simulated USB adapter and chip.
//   tarnlink_regdemo [--screenshot PREFIX] [definition files...]
// Opens each file as a tab. With --screenshot, each tab is photographed from
// the screen three times: PREFIX-<n>-never-read.png before any read (values
// unknown), PREFIX-<n>.png after every register was read from a chip whose
// values differ from the defaults (changed fields marked) and a field of the
// second register was changed without writing ("not written"), and
// PREFIX-<n>-failed.png after a read of the third register failed (the
// failure box is closed; its line stays in the log), and PREFIX-<n>-search.png
// with "使能" in the search box; then PREFIX-<n>-diff.png compared with a
// dump whose every other value differs, PREFIX-<n>-watch.png while a watch
// highlights the fields the chip changed, and PREFIX-<n>-history.png, the
// write history popup after two writes. Then the program quits.
#include "link/QHID_USB_Class.h"
#include "regs/QRegWidget.h"
#include "regs/QRegWidget8.h"
#include "regs/QTabBarPlus.h"
#include "regs/QTabWidgetPlus.h"
#include "regs/RegBank.h"
#include "regs/RegToolsMenu.h"
#include "sim/SimBench.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QTableWidget>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {
// Every register a little off its default, so a read marks fields.
void seedChip(SimChip &chip)
{
    for (int addr = 0; addr < 256; ++addr) {
        chip.setReg32(uint8_t(addr), 0x5A00001Eu ^ uint32_t(addr));
        chip.setReg8(1, uint8_t(addr), uint8_t(0x95 ^ addr));
        chip.setReg8(2, uint8_t(addr), uint8_t(0x95 ^ addr));
    }
}

void readAll(QWidget *page)
{
    if (auto *regs = qobject_cast<QRegWidget *>(page))
        regs->onReadAllRegsPushBtnClicked();
    else if (auto *regs8 = qobject_cast<QRegWidget8 *>(page))
        regs8->onReadAllRegsPushBtnClicked();
}

void readCurrent(QWidget *page)
{
    if (auto *regs = qobject_cast<QRegWidget *>(page))
        regs->on_regListWidget_itemDoubleClicked(nullptr);
    else if (auto *regs8 = qobject_cast<QRegWidget8 *>(page))
        regs8->on_regListWidget_itemDoubleClicked(nullptr);
}

void setRow(QWidget *page, int row)
{
    page->findChild<QListWidget *>(QStringLiteral("regListWidget"))->setCurrentRow(row);
}

// Types into the first field of the shown register and leaves it.
void editFirstField(QWidget *page)
{
    auto *table = page->findChild<QTableWidget *>(QStringLiteral("regTableWidget"));
    auto *box = table->rowCount() > 0 ? qobject_cast<QLineEdit *>(table->cellWidget(0, 2)) : nullptr;
    if (!box)
        return;
    box->setText(QStringLiteral("1"));
    box->setModified(true);
    emit box->editingFinished();
}

RegToolsMenu *toolsOf(QWidget *page)
{
    if (auto *regs = qobject_cast<QRegWidget *>(page))
        return regs->tools();
    return qobject_cast<QRegWidget8 *>(page)->tools();
}

RegBank &bankOf(QWidget *page)
{
    if (auto *regs = qobject_cast<QRegWidget *>(page))
        return regs->bank();
    return qobject_cast<QRegWidget8 *>(page)->bank();
}

// The page's own dump with the last digit of every other line changed.
QString writeDiffDump(QWidget *page, const QString &path)
{
    QBuffer text;
    text.open(QIODevice::WriteOnly | QIODevice::Text);
    bankOf(page).dump(text);
    QList<QByteArray> lines = text.data().split('\n');
    for (int i = 0; i < lines.size(); i += 2) {
        if (!lines[i].isEmpty())
            lines[i].back() = lines[i].back() == '0' ? '1' : '0';
    }
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(lines.join('\n'));
    return path;
}

// The chip changes some fields of the page's first register behind its back.
void changeFirstRegister(SimChip &chip, QWidget *page)
{
    RegBank &bank = bankOf(page);
    const auto address = uint8_t(bank.details(0).address());
    if (bank.width() == RegWidth::Bits32)
        chip.setReg32(address, chip.reg32(address) ^ 0x01000002u);
    else
        chip.setReg8(bank.regType(), address, uint8_t(chip.reg8(bank.regType(), address) ^ 0x21));
}

// Failure boxes are closed as they come, so the screenshots can go on.
void closeBoxes()
{
    if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
        box->accept();
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    SimBench bench;
    bench.plugUsbAdapter();
    seedChip(bench.chip());
    QHID_USB_Class link;
    if (!link.open())
        std::fprintf(stderr, "simulated USB adapter did not open\n");

    QStringList args = app.arguments().mid(1);
    QString prefix;
    const int option = args.indexOf("--screenshot");
    if (option >= 0) {
        if (option + 1 >= args.size()) {
            std::fprintf(stderr, "usage: tarnlink_regdemo [--screenshot PREFIX] [files...]\n");
            return 2;
        }
        prefix = args.at(option + 1);
        args.erase(args.begin() + option, args.begin() + option + 2);
    }

    QTabWidgetPlus workspace(&link);
    workspace.setWindowTitle(QStringLiteral("Register workspace [simulated USB adapter]"));
    workspace.resize(1000, 560);
    workspace.show();
    for (const QString &file : qAsConst(args))
        workspace.tabBar()->addPushButtonClicked(file);
    if (prefix.isEmpty())
        return app.exec();

    QTimer boxCloser;
    QObject::connect(&boxCloser, &QTimer::timeout, &closeBoxes);
    boxCloser.start(50);

    int result = 0;
    int tab = 0;
    const auto shoot = [&](const QString &suffix) {
        const QString file = QStringLiteral("%1-%2%3.png").arg(prefix).arg(tab + 1).arg(suffix);
        if (!workspace.screen()->grabWindow(workspace.winId()).save(file, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            result = 1;
        } else {
            std::printf("wrote %s\n", qPrintable(file));
        }
    };
    QTemporaryDir dumps;
    std::function<void()> shootNext;
    // Compare, watch and history, each photographed in turn.
    const auto shootTools = [&](QWidget *page) {
        RegToolsMenu *tools = toolsOf(page);
        tools->compareWith(writeDiffDump(page, dumps.filePath(QStringLiteral("dump-%1.txt").arg(tab))));
        setRow(page, 0);
        QTimer::singleShot(400, &workspace, [&, page, tools] {
            shoot(QStringLiteral("-diff"));
            tools->stopComparing();
            setRow(page, 0);
            tools->watchAction()->trigger();
            QTimer::singleShot(400, &workspace, [&, page, tools] {
                changeFirstRegister(bench.chip(), page);
                QTimer::singleShot(450, &workspace, [&, page, tools] {
                    shoot(QStringLiteral("-watch"));
                    tools->setWatching(false);
                    bankOf(page).writeValue(0, 0x5A);
                    bankOf(page).writeValue(1, 0x3C);
                    tools->historyAction()->trigger();
                    QTimer::singleShot(400, &workspace, [&, page] {
                        for (QDialog *dialog : page->findChildren<QDialog *>()) {
                            const QString file = QStringLiteral("%1-%2-history.png").arg(prefix).arg(tab + 1);
                            if (dialog->isVisible() && dialog->screen()->grabWindow(dialog->winId()).save(file, "PNG"))
                                std::printf("wrote %s\n", qPrintable(file));
                            dialog->close();
                        }
                        ++tab;
                        shootNext();
                    });
                });
            });
        });
    };
    shootNext = [&] {
        QTabBarPlus *bar = workspace.tabBar();
        if (tab >= bar->count()) {
            app.quit();
            return;
        }
        bar->setCurrentIndex(tab);
        QWidget *page = bar->pageAt(tab);
        setRow(page, 0);
        QTimer::singleShot(400, &workspace, [&, page] {
            shoot(QStringLiteral("-never-read"));
            readAll(page);
            setRow(page, 1);
            editFirstField(page);
            setRow(page, 0);
            QTimer::singleShot(400, &workspace, [&, page] {
                shoot(QString());
                link.close();
                setRow(page, 2);
                readCurrent(page);
                link.open();
                QTimer::singleShot(400, &workspace, [&, page] {
                    shoot(QStringLiteral("-failed"));
                    page->findChild<QLineEdit *>(QStringLiteral("regSearchLineEdit"))->setText(QStringLiteral("使能"));
                    QTimer::singleShot(400, &workspace, [&, page] {
                        shoot(QStringLiteral("-search"));
                        page->findChild<QLineEdit *>(QStringLiteral("regSearchLineEdit"))->clear();
                        shootTools(page);
                    });
                });
            });
        });
    };
    QTimer::singleShot(300, &workspace, shootNext);
    app.exec();
    return result;
}
