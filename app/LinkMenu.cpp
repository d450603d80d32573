// SPDX-License-Identifier: Apache-2.0
#include "LinkMenu.h"
#include "ui_MainWindow.h"

#include "LinkController.h"
#include "QUartConfig.h"

#include "rftest/RF_Test.h"

#include <QCoreApplication>
#include <QMessageBox>

LinkMenu::LinkMenu(Ui::MainWindow &ui, LinkController *links, QUartConfig *uartConfig, QSettings *settings,
                   const RF_Test *rfPage, QWidget *window)
    : QObject(window), ui(ui), links(links), uartConfig(uartConfig), settings(settings), rfPage(rfPage), window(window)
{
    connect(ui.actionUSB_U, &QAction::triggered, this, [this] { choose(LinkMode::UsbAdapter); });
    connect(ui.actionSPI_S, &QAction::triggered, this, [this] { choose(LinkMode::SpiBridge); });
    connect(ui.actionUART_A, &QAction::triggered, this, [this] { choose(LinkMode::SerialPort); });
    connect(ui.actionUART_Config, &QAction::triggered, this, &LinkMenu::showSerialSettings);
    connect(ui.actionUSB_Fixed_Pauses, &QAction::triggered, links, &LinkController::setUsbFixedPauses);
    connect(ui.actionConnect, &QAction::triggered, this, &LinkMenu::reconnect);
    connect(ui.actionDisconnect, &QAction::triggered, this, &LinkMenu::disconnectLink);
    connect(uartConfig, &QUartConfig::applied, this, &LinkMenu::applySerialSettings);
}

QString LinkMenu::modeText(LinkMode mode)
{
    switch (mode) {
    case LinkMode::UsbAdapter: return QCoreApplication::translate("LinkMenu", "USB MODE");
    case LinkMode::SerialPort: return QCoreApplication::translate("LinkMenu", "UART MODE");
    case LinkMode::SpiBridge:
    default: return QCoreApplication::translate("LinkMenu", "SPI MODE");
    }
}

void LinkMenu::choose(LinkMode mode)
{
    if (setLinkMode(mode))
        emit modeChosen(modeText(mode));
    // On refusal the marks go back to the mode still in use.
    checkModeActions();
}

bool LinkMenu::refuseWhileBusy()
{
    if (!links->isBusy())
        return false;
    QMessageBox box(QMessageBox::Warning, QCoreApplication::translate("LinkMenu", "warning"),
                    QCoreApplication::translate("LinkMenu", "Device busy,Please wait."), QMessageBox::Ok, window);
    // That test never ends by itself: waiting would not help.
    if (rfPage->continuousTestRunning())
        box.setInformativeText(QCoreApplication::translate(
            "LinkMenu", "The continuous RF test is running; stop it first (Stop on the RF_TEST page)."));
    box.exec();
    return true;
}

bool LinkMenu::setLinkMode(LinkMode mode)
{
    if (refuseWhileBusy())
        return false;
    // The serial link opens with what the boxes show now.
    if (mode == LinkMode::SerialPort)
        uartConfig->saveSettings(settings);
    LinkSettings link = links->linkSettings();
    link.uart = uartConfig->settings();
    return links->switchLink(mode, link);
}

void LinkMenu::checkModeActions()
{
    const LinkMode mode = links->linkMode();
    ui.actionUSB_U->setChecked(mode == LinkMode::UsbAdapter);
    ui.actionSPI_S->setChecked(mode == LinkMode::SpiBridge);
    ui.actionUART_A->setChecked(mode == LinkMode::SerialPort);
}

void LinkMenu::showSerialSettings()
{
    uartConfig->show();
    uartConfig->raise();
    uartConfig->activateWindow();
}

void LinkMenu::applySerialSettings()
{
    // Outside UART mode the settings wait for the next choice of UART.
    if (links->linkMode() == LinkMode::SerialPort)
        setLinkMode(LinkMode::SerialPort);
}

// Closing or reopening under a running job would end it midway.
void LinkMenu::reconnect()
{
    if (refuseWhileBusy() || links->reconnect())
        return;
    // The link is closed now, whatever it was before: say so, and why.
    QMessageBox box(QMessageBox::Warning, QCoreApplication::translate("LinkMenu", "warning"),
                    QCoreApplication::translate("LinkMenu", "Connect device fail."), QMessageBox::Ok, window);
    box.setInformativeText(links->linkInfo());
    box.exec();
}

void LinkMenu::disconnectLink()
{
    if (!refuseWhileBusy())
        links->disconnectLink();
}
