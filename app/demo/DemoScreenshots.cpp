// SPDX-License-Identifier: Apache-2.0
#include "DemoScreenshots.h"

#include "app/MainWindow.h"
#include "app/QUartConfig.h"
#include "regs/QRegWidget.h"
#include "regs/QRegWidget8.h"
#include "regs/QTabBarPlus.h"
#include "regs/QTabWidgetPlus.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

#include <cstdio>

namespace {
// Long enough for a page, its status bar and a repaint to settle on Xvfb.
constexpr int SettleMs = 800;
} // namespace

DemoScreenshots::DemoScreenshots(MainWindow &window, const QString &outputDir) : window(window), outputDir(outputDir)
{
    const QString image = scratch.filePath("demo-image.bin");
    QFile file(image);
    if (file.open(QIODevice::WriteOnly))
        file.write(QByteArray(1000, char(0x5A)));
    file.close();
    steps = {
        {"page-download-spi.png", [] {}},
        // One-time memory is written only after this box is answered.
        {"page-download-otp-confirm.png",
         [this, image] {
             if (auto *path = this->window.findChild<QLineEdit *>("QLineEdit_downFile"))
                 path->setText(image);
             clickLater("pushButton_down");
         },
         true},
        {"page-registers-spi.png",
         [this] {
             clickNav("toolButton_reg");
             readShownRegisters();
         }},
        {"page-rftest-usb.png",
         [this] {
             triggerAction("actionUSB_U");
             clickNav("toolButton_rf");
             // Sends the basic parameters to the chip; the log shows each step.
             if (auto *update = this->window.findChild<QPushButton *>("pushButton_updatePara"))
                 update->click();
         }},
        // The continuous test's statistics and plot while it runs, then its
        // summary after Stop.
        {"page-rftest-usb-continuous.png", [this] { clickNow("pushButton_continuous_test"); }, false, 3000},
        {"page-rftest-usb-continuous-stopped.png", [this] { clickNow("pushButton_continuous_stop"); }},
        // The page that shows stays on a link change.
        {"page-rftest-usb-to-uart.png", [this] { triggerAction("actionUART_A"); }},
        {"page-registers-uart.png",
         [this] {
             triggerAction("actionUART_A");
             clickNav("toolButton_reg");
             readShownRegisters();
         }},
        // The serial settings window, over the main window's frame.
        {"dialog-uart-config.png",
         [this] {
             QWidget *serial = this->window.serialSettingsWindow();
             serial->show();
             serial->move(this->window.frameGeometry().center() - serial->rect().center());
         },
         true},
        {"page-download-spi-to-usb.png",
         [this] {
             this->window.serialSettingsWindow()->hide();
             triggerAction("actionSPI_S");
             clickNav("toolButton_dl");
             triggerAction("actionUSB_U");
         }},
        // The check the USB link cannot do: refused, results left as they were.
        {"page-download-usb-crc-refused.png", [this] { clickLater("pushButton_crcCheck"); }, true},
        {"page-download-usb-refusal-logged.png", [] {}},
        // The window's own boxes and dialogs.
        {"dialog-exit-question.png", [this] { triggerLater("actionExit"); }, true},
        {"dialog-about.png", [this] { triggerLater("actionAbout"); }, true},
        {"dialog-password.png", [this] { triggerLater("actionFull_Feature"); }, true},
        // The records of the jobs above (the demo keeps its own).
        {"records-view.png", [this] { triggerAction("actionRecords"); }, false, 0, "recordsDialog"},
        // Modal: opened after the step, closed before the next.
        {"record-settings.png",
         [this] { QTimer::singleShot(0, this, [this] { triggerAction("actionRecordSettings"); }); }, false, 0,
         "recordSettingsDialog"},
    };
}

void DemoScreenshots::start()
{
    QDir().mkpath(outputDir);
    runStep(0);
}

void DemoScreenshots::runStep(size_t index)
{
    // The click that opened the box finishes first: its box's loop must
    // unwind before the next step talks to the device.
    if (closeOpenBox()) {
        QTimer::singleShot(0, this, [this, index] { runStep(index); });
        return;
    }
    if (index >= steps.size()) {
        QApplication::exit(exitCode());
        return;
    }
    steps[index].prepare();
    const int settleMs = steps[index].settleMs > 0 ? steps[index].settleMs : SettleMs;
    QTimer::singleShot(settleMs, this, [this, index] {
        shoot(steps[index]);
        runStep(index + 1);
    });
}

void DemoScreenshots::shoot(const Step &step)
{
    const QString path = QDir(outputDir).filePath(step.fileName);
    // The root window holds the box as well; cut to the main window's frame.
    const QRect frame = window.frameGeometry();
    QWidget *dialog = step.dialogName ? window.findChild<QWidget *>(step.dialogName) : nullptr;
    const QPixmap shot = dialog ? dialog->screen()->grabWindow(dialog->winId())
                         : step.wholeScreen
                             ? window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
                             : window.screen()->grabWindow(window.winId());
    if (shot.save(path, "PNG")) {
        std::printf("wrote %s\n", qPrintable(path));
    } else {
        ++failures;
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    }
    std::fflush(stdout);
}

void DemoScreenshots::clickLater(const char *buttonName)
{
    QTimer::singleShot(0, this, [this, buttonName] {
        if (auto *button = window.findChild<QPushButton *>(buttonName))
            button->click();
    });
}

bool DemoScreenshots::closeOpenBox()
{
    auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    if (!dialog)
        return false;
    auto *box = qobject_cast<QMessageBox *>(dialog);
    if (QAbstractButton *cancel = box ? box->button(QMessageBox::Cancel) : nullptr)
        cancel->click();
    else
        dialog->reject();
    return true;
}

void DemoScreenshots::clickNav(const char *buttonName)
{
    if (auto *button = window.findChild<QToolButton *>(buttonName))
        button->click();
}

void DemoScreenshots::clickNow(const char *buttonName)
{
    if (auto *button = window.findChild<QPushButton *>(buttonName))
        button->click();
}

void DemoScreenshots::triggerAction(const char *actionName)
{
    if (auto *action = window.findChild<QAction *>(actionName))
        action->trigger();
}

void DemoScreenshots::triggerLater(const char *actionName)
{
    QTimer::singleShot(0, this, [this, actionName] { triggerAction(actionName); });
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
