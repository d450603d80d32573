// SPDX-License-Identifier: Apache-2.0
#ifndef MAINWINDOW_H
#define MAINWINDOW_H

#include "link/LinkMode.h"
#include "link/LinkSettings.h"

#include <QList>
#include <QMainWindow>
#include <QString>

class QLabel;
class QToolButton;
class QHID_Download;
class QTabWidgetPlus;
class RF_Test;
class ElidedLabel;
class QMdiSubWindow;
class QSettings;
class QTimer;
class QHID_Basic_Class;
class HidHotplugMonitor;
class QUartConfig;
class TraceControl;

namespace Ui {
class MainWindow;
}

// The one window of the program: owns the device object of the current link
// mode and the settings store, and shows the link state in the status bar.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // The Port menu's mode numbers, as currentLinkMode() gives them.
    static constexpr int UsbMode = int(LinkMode::UsbAdapter);
    static constexpr int SpiMode = int(LinkMode::SpiBridge);
    static constexpr int UartMode = int(LinkMode::SerialPort);

    explicit MainWindow(QWidget *parent = nullptr);
    // A window on another settings file (the demo keeps its own).
    explicit MainWindow(const QString &settingsPath, QWidget *parent = nullptr);
    ~MainWindow() override;

    // The settings file "<baseName>.ini" in the program's settings folder.
    static QString settingsFilePath(const QString &baseName = QStringLiteral("Tarnlink"));
    QHID_Basic_Class *currentDevice() const { return device; }
    int currentLinkMode() const { return int(linkMode); }
    QUartConfig *serialSettingsWindow() const { return uartConfig; }
    QHID_Download *downloadWorkPage() const { return downloadPage; }
    QTabWidgetPlus *registerWorkPage() const { return regPage; }
    RF_Test *rfTestWorkPage() const { return rfPage; }
    // The navigation buttons on offer, in order.
    QList<QToolButton *> navigationButtons() const { return navButtons; }
    bool isFullFeature() const { return fullFeature; }

signals:
    void deviceChanged();

private slots:
    void leftWidgetToolBtnClick();
    void subWindowActived(QMdiSubWindow *sw, bool bshow);
    void on_actionExit_triggered();
    void on_actionConnect_triggered();
    void on_actionDisconnect_triggered();
    void on_actionAbout_triggered();
    void usbPortRefresh();
    void on_actionUSB_U_triggered();
    void on_actionSPI_S_triggered();
    void on_actionUART_A_triggered();
    void on_actionUART_Config_triggered();
    void on_actionFull_Feature_triggered(bool checked);
    void on_actionUSB_Fixed_Pauses_triggered(bool checked);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool nativeEvent(const QByteArray &eventType, void *message, long *result) override;

private:
    void loadSettings(QSettings *store);
    void saveSettings(QSettings *store);
    void setStatusText(const QString &text);
    bool setLinkMode(LinkMode mode);
    LinkSettings currentLinkSettings();
    void registerDeviceNotify();
    void unregisterDeviceNotify();

    void applyFullFeature(bool full);
    void placePages();
    void showOnlyPage(QWidget *page);
    // Tool tips of greyed navigation buttons and Port entries say what
    // they need; enabled ones say nothing extra.
    void explainUnavailable();
    void fitNavigationColumn();
    // Checks `current` (dark icon) and unchecks every other navigation
    // button, offered or not, so exactly one stays checked.
    void markNavButton(QToolButton *current);
    QToolButton *navButtonOfShownPage() const;
    // The page a navigation button text stands for (exact text).
    QWidget *pageOfNavText(const QString &text) const;
    void buildStatusBar();
    void selectLinkMode(LinkMode mode, const QString &modeText);
    void checkModeActions();
    QString uartStatusText(const QString &pattern) const;
    QString connectedText() const;
    QString disconnectedText() const;
    enum class FirmwareCheck { CheckAndWarn, KeepLastResult };
    void showDisconnected(const QString &reason);
    void showWhatAnswered(FirmwareCheck firmwareCheck);
    void setLinkInfo(const QString &text);
    void applySerialSettings();
    void applyUsbTiming();
    // True (after a warning) when a page or job holds the device.
    bool refuseWhileBusy();
    // A hot-plug refresh that came while the device was busy runs once it
    // is free again: a probe between a job's packets would corrupt the job.
    void refreshWhenFree();

    Ui::MainWindow *ui;
    QLabel *modeLabel = nullptr;
    QLabel *statusLabel = nullptr;
    QLabel *linkIconLabel = nullptr;
    // What really answered, or why nothing did.
    ElidedLabel *linkInfoLabel = nullptr;
    QSettings *settings = nullptr;
#ifdef Q_OS_WIN
    void *devNotify = nullptr;
#else
    HidHotplugMonitor *devNotify = nullptr;
#endif
    QHID_Basic_Class *device = nullptr;
    QUartConfig *uartConfig = nullptr;
    TraceControl *traceControl = nullptr;
    LinkMode linkMode = LinkMode::SpiBridge;
    QList<int> navIcons;
    QList<QToolButton *> navButtons;
    QTabWidgetPlus *regPage = nullptr;
    RF_Test *rfPage = nullptr;
    QHID_Download *downloadPage = nullptr;
    bool fullFeature = false;
    // The work page showing; a link change keeps it.
    QWidget *shownPage = nullptr;
    // Salted digest of the access password, never the password itself.
    QString passwordDigest;
    // Result of the bridge's last firmware check; reset with each new device.
    enum class Firmware { Unknown, Expected, Other } bridgeFirmware = Firmware::Unknown;
    // The USB link's fixed pauses (for adapters that need them); off: it
    // waits for each answer itself.
    bool usbFixedPauses = false;
    QTimer *deferredRefresh = nullptr;
};

#endif // MAINWINDOW_H
