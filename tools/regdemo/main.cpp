// The register workspace on a simulated USB adapter and chip.
//   tarnlink_regdemo [--screenshot PREFIX] [definition files...]
// Opens each file as a tab. With --screenshot, every register is read once
// from a chip whose values differ from the defaults (so changed fields are
// marked), each tab is photographed from the screen as PREFIX-<n>.png, and
// the program quits.
#include "link/QHID_USB_Class.h"
#include "regs/QRegWidget.h"
#include "regs/QRegWidget8.h"
#include "regs/QTabBarPlus.h"
#include "regs/QTabWidgetPlus.h"
#include "sim/SimBench.h"

#include <QApplication>
#include <QListWidget>
#include <QScreen>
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

void readAllAndShowFirst(QWidget *page)
{
    if (auto *regs = qobject_cast<QRegWidget *>(page)) {
        regs->setCurrentRow(0);
        regs->onReadAllRegsPushBtnClicked();
    } else if (auto *regs8 = qobject_cast<QRegWidget8 *>(page)) {
        regs8->setCurrentRow(0);
        regs8->onReadAllRegsPushBtnClicked();
    }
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

    int result = 0;
    int tab = 0;
    std::function<void()> shootNext = [&] {
        QTabBarPlus *bar = workspace.tabBar();
        if (tab >= bar->count()) {
            app.quit();
            return;
        }
        bar->setCurrentIndex(tab);
        readAllAndShowFirst(bar->pageAt(tab));
        QTimer::singleShot(600, &workspace, [&] {
            const QString file = QStringLiteral("%1-%2.png").arg(prefix).arg(tab + 1);
            if (!workspace.screen()->grabWindow(workspace.winId()).save(file, "PNG")) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
                result = 1;
            } else {
                std::printf("wrote %s\n", qPrintable(file));
            }
            ++tab;
            shootNext();
        });
    };
    QTimer::singleShot(300, &workspace, shootNext);
    app.exec();
    return result;
}
