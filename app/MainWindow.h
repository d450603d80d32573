// SPDX-License-Identifier: Apache-2.0
#ifndef MAINWINDOW_H
#define MAINWINDOW_H

#include "MainWindowSettings.h"

#include "link/LinkMode.h"

#include <QList>
#include <QMainWindow>
#include <QString>

#include <memory>

class QToolButton;
class QHID_Download;
class QTabWidgetPlus;
class RF_Test;
class LinkStatusLine;
class LanguageMenu;
class LinkMenu;
class PageSwitcher;
class QSettings;
class QHID_Basic_Class;
class LinkController;
class QUartConfig;
class RecordsControl;
class TraceControl;

namespace Ui {
class MainWindow;
}

// The one window of the program: owns the settings store and the work pages,
// and shows in the status bar how the link controller sees the link.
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
    QHID_Basic_Class *currentDevice() const;
    int currentLinkMode() const;
    QUartConfig *serialSettingsWindow() const { return uartConfig; }
    QHID_Download *downloadWorkPage() const { return downloadPage; }
    QTabWidgetPlus *registerWorkPage() const { return regPage; }
    RecordsControl *jobRecords() const { return records; }
    RF_Test *rfTestWorkPage() const { return rfPage; }
    // The navigation buttons on offer, in order.
    QList<QToolButton *> navigationButtons() const;
    bool isFullFeature() const { return windowSettings.fullFeature; }

signals:
    // An adapter came or went: the link is looked at again (probed, or
    // opened). The link controller hears the HID layer's notices itself.
    void deviceChanged();

private slots:
    void on_actionExit_triggered();
    void on_actionAbout_triggered();
    void on_actionFull_Feature_triggered(bool checked);
    void showLinkState();
    void warnFirmware();
    void handDeviceToPages(QHID_Basic_Class *device);

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void loadSettings(QSettings *store);
    void saveSettings(QSettings *store);
    void applyFullFeature(bool full);
    void showFullFeatureTips();
    void retranslate();

    Ui::MainWindow *ui;
    std::unique_ptr<LinkStatusLine> statusLine;
    QSettings *settings = nullptr;
    MainWindowSettings windowSettings;
    LinkController *links = nullptr;
    // deviceChanged is being relayed from the controller, whose refresh has run.
    bool relayingHotplug = false;
    QUartConfig *uartConfig = nullptr;
    TraceControl *traceControl = nullptr;
    RecordsControl *records = nullptr;
    QTabWidgetPlus *regPage = nullptr;
    RF_Test *rfPage = nullptr;
    QHID_Download *downloadPage = nullptr;
    PageSwitcher *pages = nullptr;
    LinkMenu *linkMenu = nullptr;
    LanguageMenu *languageMenu = nullptr;
};

#endif // MAINWINDOW_H
