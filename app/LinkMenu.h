// SPDX-License-Identifier: Apache-2.0
#ifndef LINKMENU_H
#define LINKMENU_H

#include "link/LinkMode.h"

#include <QObject>

class LinkController;
class QSettings;
class QUartConfig;
class QWidget;
class RF_Test;

namespace Ui {
class MainWindow;
}

// The entries of the Port and Connect menus: the choice of link (one mode
// checked, the one in use), reconnecting, disconnecting, the serial settings
// window and the USB adapter's fixed pauses. None of them disturbs a device
// that a page or job holds: the user is told to wait instead.
class LinkMenu : public QObject
{
    Q_OBJECT

public:
    LinkMenu(Ui::MainWindow &ui, LinkController *links, QUartConfig *uartConfig, QSettings *settings,
             const RF_Test *rfPage, QWidget *window);

    // Switches to `mode`; on refusal the marks stay with the mode in use.
    void choose(LinkMode mode);
    // True (after a warning) when a page or job holds the device.
    bool refuseWhileBusy();
    // The status bar's name of a mode, in the language installed.
    static QString modeText(LinkMode mode);

signals:
    // The mode's text for the status bar, after a switch to it.
    void modeChosen(const QString &modeText);

private:
    bool setLinkMode(LinkMode mode);
    void checkModeActions();
    void showSerialSettings();
    void applySerialSettings();
    void reconnect();
    void disconnectLink();

    Ui::MainWindow &ui;
    LinkController *links;
    QUartConfig *uartConfig;
    QSettings *settings;
    const RF_Test *rfPage;
    QWidget *window;
};

#endif // LINKMENU_H
