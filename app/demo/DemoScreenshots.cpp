#include "DemoScreenshots.h"

#include "app/MainWindow.h"
#include "regs/QRegWidget.h"
#include "regs/QRegWidget8.h"
#include "regs/QTabBarPlus.h"
#include "regs/QTabWidgetPlus.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

#include <cstdio>

namespace {
// Long enough for a page, its status bar and a repaint to settle on Xvfb.
constexpr int SettleMs = 800;
}

DemoScreenshots::DemoScreenshots(MainWindow &window, const QString &outputDir)
    : window(window), outputDir(outputDir)
{
    steps = {
        {"page-download-spi.png", [] {}},
        {"page-registers-spi.png", [this] {
             clickNav("toolButton_reg");
             readShownRegisters();
         }},
        {"page-rftest-usb.png", [this] {
             triggerAction("actionUSB_U");
             clickNav("toolButton_rf");
             // Sends the basic parameters to the chip; the log shows each step.
             if (auto *update = this->window.findChild<QPushButton *>("pushButton_updatePara"))
                 update->click();
         }},
        // The page that shows stays on a link change.
        {"page-rftest-usb-to-uart.png", [this] { triggerAction("actionUART_A"); }},
        {"page-registers-uart.png", [this] {
             triggerAction("actionUART_A");
             clickNav("toolButton_reg");
             readShownRegisters();
         }},
        {"page-download-spi-to-usb.png", [this] {
             triggerAction("actionSPI_S");
             clickNav("toolButton_dl");
             triggerAction("actionUSB_U");
         }},
    };
}

void DemoScreenshots::start()
{
    QDir().mkpath(outputDir);
    runStep(0);
}

void DemoScreenshots::runStep(size_t index)
{
    if (index >= steps.size()) {
        QApplication::exit(exitCode());
        return;
    }
    steps[index].prepare();
    QTimer::singleShot(SettleMs, this, [this, index] {
        shoot(steps[index].fileName);
        runStep(index + 1);
    });
}

void DemoScreenshots::shoot(const QString &fileName)
{
    const QString path = QDir(outputDir).filePath(fileName);
    const QPixmap shot = window.screen()->grabWindow(window.winId());
    if (shot.save(path, "PNG")) {
        std::printf("wrote %s\n", qPrintable(path));
    } else {
        ++failures;
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    }
    std::fflush(stdout);
}

void DemoScreenshots::clickNav(const char *buttonName)
{
    if (auto *button = window.findChild<QToolButton *>(buttonName))
        button->click();
}

void DemoScreenshots::triggerAction(const char *actionName)
{
    if (auto *action = window.findChild<QAction *>(actionName))
        action->trigger();
}

void DemoScreenshots::readShownRegisters()
{
    QTabBarPlus *bar = window.registerWorkPage()->tabBar();
    QWidget *page = bar->pageAt(bar->currentIndex());
    if (auto *regs = qobject_cast<QRegWidget *>(page))
        regs->onReadAllRegsPushBtnClicked();
    else if (auto *regs8 = qobject_cast<QRegWidget8 *>(page))
        regs8->onReadAllRegsPushBtnClicked();
}
