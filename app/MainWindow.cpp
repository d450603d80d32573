// SPDX-License-Identifier: Apache-2.0
#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "AccessPassword.h"
#include "AppLog.h"
#include "LinkController.h"
#include "LinkStatusLine.h"
#include "PasswordDialog.h"
#include "QUartConfig.h"
#include "TraceControl.h"

#include "TarnlinkVersion.h"

#include "download/QHID_Download.h"
#include "regs/QTabWidgetPlus.h"
#include "rftest/RF_Test.h"
#include "widgets/NavigationColumn.h"

#include "link/QHID_Basic_Class.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QSettings>
#include <QStandardPaths>
#include <QSignalBlocker>
#include <QToolButton>

using Page = NavigationColumn::Page;

namespace {
const char *const AppName = "Tarnlink";
const char *const AppVersion = "V" TARNLINK_VERSION;
const char *const AppBuild = "202207015";
const char *const MainSettingGroup = "MAIN_SETTING";
const char *const FullFeatureKey = "full feature";
const char *const AccessPasswordKey = "access password";
const char *const UsbFixedPausesKey = "usb fixed pauses";
} // namespace

MainWindow::MainWindow(QWidget *parent) : MainWindow(settingsFilePath(), parent)
{}

MainWindow::MainWindow(const QString &settingsPath, QWidget *parent) : QMainWindow(parent), ui(new Ui::MainWindow)
{
    ui->setupUi(this);
    uartConfig = new QUartConfig();
    uartConfig->hide();
    uartConfig->setWindowFlags(Qt::Dialog);
    uartConfig->setAttribute(Qt::WA_DeleteOnClose, false);
    // The program ends with the main window, never because of this one.
    uartConfig->setAttribute(Qt::WA_QuitOnClose, false);
    connect(uartConfig, &QUartConfig::applied, this, &MainWindow::applySerialSettings);

    fullFeature = false;
    passwordDigest = AccessPassword::defaultDigest();
    // The HID layer's notifications go to this window.
    LinkSettings link;
    link.ownerWindow = static_cast<NativeWindowHandle>(winId());
    link.uart = uartConfig->settings();
    links = new LinkController(LinkMode::SpiBridge, link, this);

    regPage = new QTabWidgetPlus(currentDevice(), this);
    rfPage = new RF_Test(currentDevice(), this);
    downloadPage = new QHID_Download(currentDevice(), this);

    settings = new QSettings(settingsPath, QSettings::IniFormat);
    loadSettings(settings);

    setWindowTitle(QString("%1_%2").arg(AppName, AppVersion));
    QApplication::setPalette(QPalette(QColor("#EAF7FF")));
    ui->mdiArea->setViewMode(QMdiArea::SubWindowView);
    ui->mdiArea->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    setContextMenuPolicy(Qt::NoContextMenu);
    placePages();
    connect(ui->widget_left, &NavigationColumn::pageChosen, this,
            [this](Page page) { showOnlyPage(pageWidget(page)); });

    statusLine = std::make_unique<LinkStatusLine>(ui->statusbar);
    traceControl = new TraceControl(this, ui->menuPort_P, statusBar());

    ui->actionSPI_S->setChecked(true);
    ui->widget_left->button(Page::RfTest)->setEnabled(false);
    ui->widget_left->button(Page::Download)->setEnabled(true);
    ui->actionUART_Config->setEnabled(false);
    ui->actionFull_Feature->setChecked(fullFeature);
    ui->actionUSB_Fixed_Pauses->setChecked(links->linkSettings().usb.fixedPauses);
    // Greyed entries say in their tool tips what they need.
    ui->menuPort_P->setToolTipsVisible(true);

    connect(links, &LinkController::deviceChanged, this, &MainWindow::handDeviceToPages);
    connect(links, &LinkController::linkStateChanged, this, &MainWindow::showLinkState);
    connect(links, &LinkController::firmwareMismatch, this, &MainWindow::warnFirmware);
    connect(this, &MainWindow::deviceChanged, links, &LinkController::refresh);

    applyFullFeature(fullFeature);
    links->refresh();
}

MainWindow::~MainWindow()
{
    delete ui;
    // The pages go before the device they hold.
    delete regPage;
    delete rfPage;
    delete downloadPage;
    delete uartConfig;
    delete links;
    delete settings;
}

QHID_Basic_Class *MainWindow::currentDevice() const
{
    return links->device();
}

int MainWindow::currentLinkMode() const
{
    return int(links->linkMode());
}

QList<QToolButton *> MainWindow::navigationButtons() const
{
    return ui->widget_left->offeredButtons();
}

QString MainWindow::settingsFilePath(const QString &baseName)
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString dir = QString("%1%2%3").arg(base, QDir::separator(), AppName);
    QDir().mkpath(dir);
    return QString("%1%2%3.ini").arg(dir, QDir::separator(), baseName);
}

void MainWindow::loadSettings(QSettings *store)
{
    store->beginGroup(MainSettingGroup);
    if (store->contains(FullFeatureKey))
        fullFeature = store->value(FullFeatureKey).toBool();
    const QString storedDigest = store->value(AccessPasswordKey).toString();
    if (AccessPassword::isWellFormed(storedDigest))
        passwordDigest = storedDigest;
    else if (store->contains(AccessPasswordKey))
        qCWarning(lcApp, "unusable access password digest in the settings; the default password applies");
    links->setUsbFixedPauses(store->value(UsbFixedPausesKey, false).toBool());
    store->endGroup();
    uartConfig->loadSettings(store);
    rfPage->loadSettings(store);
    regPage->loadSettings(*store);
    downloadPage->loadSettings(*store);
}

void MainWindow::saveSettings(QSettings *store)
{
    store->clear();
    store->beginGroup(MainSettingGroup);
    store->setValue(FullFeatureKey, fullFeature);
    store->setValue(AccessPasswordKey, passwordDigest);
    store->setValue(UsbFixedPausesKey, links->linkSettings().usb.fixedPauses);
    store->endGroup();
    uartConfig->saveSettings(store);
    rfPage->saveSettings(store);
    regPage->saveSettings(*store);
    downloadPage->saveSettings(*store);
    // The settings reader replaces its file whole; a failure keeps the old one.
    store->sync();
    if (store->status() != QSettings::NoError)
        qCWarning(lcApp, "settings not saved to %s", qPrintable(store->fileName()));
}

void MainWindow::placePages()
{
    for (QWidget *page :
         {static_cast<QWidget *>(regPage), static_cast<QWidget *>(rfPage), static_cast<QWidget *>(downloadPage)}) {
        QMdiSubWindow *sw = ui->mdiArea->addSubWindow(page);
        sw->hide();
        sw->setWindowFlags(Qt::FramelessWindowHint);
        sw->showMaximized();
    }
    showOnlyPage(downloadPage);
}

void MainWindow::showOnlyPage(QWidget *shown)
{
    shownPage = shown;
    // Hide first, so the page shown last is the active one.
    const QList<QMdiSubWindow *> windows = ui->mdiArea->subWindowList();
    for (QMdiSubWindow *sw : windows) {
        if (sw->widget() != shown)
            subWindowActived(sw, false);
    }
    for (QMdiSubWindow *sw : windows) {
        if (sw->widget() == shown)
            subWindowActived(sw, true);
    }
}

void MainWindow::subWindowActived(QMdiSubWindow *sw, bool bshow)
{
    if (!sw || !sw->widget())
        return;
    if (bshow) {
        sw->widget()->show();
        sw->showMaximized();
        ui->mdiArea->setActiveSubWindow(sw);
    } else {
        sw->widget()->hide();
        sw->hide();
    }
}

void MainWindow::applyFullFeature(bool full)
{
    ui->widget_left->offer(full ? QList<Page>{Page::Registers, Page::RfTest, Page::Download}
                                : QList<Page>{Page::Download});
    ui->actionUSB_U->setEnabled(full);
    ui->actionUART_A->setEnabled(full);
    if (!full)
        showOnlyPage(downloadPage);
    ui->widget_left->markCurrent(pageOf(shownPage));
    explainUnavailable();
}

namespace {
void setTipWhenDisabled(QWidget *widget, const QString &tip)
{
    widget->setToolTip(widget->isEnabled() ? QString() : tip);
}

void setTipWhenDisabled(QAction *action, const QString &tip)
{
    action->setToolTip(action->isEnabled() ? QString() : tip);
}
} // namespace

void MainWindow::explainUnavailable()
{
    setTipWhenDisabled(ui->widget_left->button(Page::RfTest), "RF_TEST needs the USB link (Port > USB).");
    setTipWhenDisabled(ui->widget_left->button(Page::Download), "DOWNLOAD needs the SPI link (Port > SPI).");
    const QString fullFeatureTip = "Needs Full Feature (File > Full Feature).";
    setTipWhenDisabled(ui->actionUSB_U, fullFeatureTip);
    setTipWhenDisabled(ui->actionUART_A, fullFeatureTip);
}

QWidget *MainWindow::pageWidget(Page page) const
{
    switch (page) {
    case Page::Registers: return regPage;
    case Page::RfTest: return rfPage;
    case Page::Download:
    default: return downloadPage;
    }
}

NavigationColumn::Page MainWindow::pageOf(const QWidget *page) const
{
    if (page == regPage)
        return Page::Registers;
    return page == rfPage ? Page::RfTest : Page::Download;
}

void MainWindow::on_actionFull_Feature_triggered(bool checked)
{
    // The change ends in a new SPI link, which a running job must not lose.
    if (refuseWhileBusy()) {
        const QSignalBlocker blocker(ui->actionFull_Feature);
        ui->actionFull_Feature->setChecked(fullFeature);
        return;
    }
    PasswordDialog dialog(passwordDigest);
    if (dialog.exec() != QDialog::Accepted) {
        const QSignalBlocker blocker(ui->actionFull_Feature);
        ui->actionFull_Feature->setChecked(fullFeature);
        return;
    }
    fullFeature = checked;
    applyFullFeature(checked);
    on_actionSPI_S_triggered();
}

void MainWindow::showLinkState()
{
    statusLine->showLink(links->statusText(), links->isConnected(), links->linkInfo());
}

void MainWindow::warnFirmware()
{
    QMessageBox::warning(this, "warning", "SPI FW vesion error.");
}

bool MainWindow::refuseWhileBusy()
{
    if (!links->isBusy())
        return false;
    QMessageBox box(QMessageBox::Warning, "warning", "Device busy,Please wait.", QMessageBox::Ok, this);
    // That test never ends by itself: waiting would not help.
    if (rfPage->continuousTestRunning())
        box.setInformativeText("The continuous RF test is running; stop it first (Stop on the RF_TEST page).");
    box.exec();
    return true;
}

bool MainWindow::setLinkMode(LinkMode mode)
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

void MainWindow::handDeviceToPages(QHID_Basic_Class *device)
{
    const LinkMode mode = links->linkMode();
    ui->widget_left->button(Page::RfTest)->setEnabled(mode == LinkMode::UsbAdapter);
    ui->widget_left->button(Page::Download)->setEnabled(mode == LinkMode::SpiBridge);
    ui->actionUART_Config->setEnabled(mode == LinkMode::SerialPort);
    traceControl->setMedium(mode == LinkMode::SerialPort ? TraceMedium::Serial : TraceMedium::Hid);

    rfPage->setDevice(device);
    regPage->setDevice(device, *settings);
    downloadPage->setDevice(device);
    // The register workspace reopens its tabs, which activates its hidden
    // sub-window here; the MDI area then brings the page that shows back
    // to its own normal size and shows the others. The page that showed
    // stays, filling the work area.
    showOnlyPage(shownPage);
    explainUnavailable();
}

void MainWindow::checkModeActions()
{
    const LinkMode mode = links->linkMode();
    ui->actionUSB_U->setChecked(mode == LinkMode::UsbAdapter);
    ui->actionSPI_S->setChecked(mode == LinkMode::SpiBridge);
    ui->actionUART_A->setChecked(mode == LinkMode::SerialPort);
}

void MainWindow::selectLinkMode(LinkMode mode, const QString &modeText)
{
    if (setLinkMode(mode))
        statusLine->setModeText(modeText);
    // On refusal the marks go back to the mode still in use.
    checkModeActions();
}

void MainWindow::on_actionUSB_U_triggered()
{
    selectLinkMode(LinkMode::UsbAdapter, "USB MODE");
}

void MainWindow::on_actionSPI_S_triggered()
{
    selectLinkMode(LinkMode::SpiBridge, "SPI MODE");
}

void MainWindow::on_actionUART_A_triggered()
{
    selectLinkMode(LinkMode::SerialPort, "UART MODE");
}

void MainWindow::on_actionUART_Config_triggered()
{
    uartConfig->show();
    uartConfig->raise();
    uartConfig->activateWindow();
}

void MainWindow::applySerialSettings()
{
    // Outside UART mode the settings wait for the next choice of UART.
    if (links->linkMode() == LinkMode::SerialPort)
        setLinkMode(LinkMode::SerialPort);
}

void MainWindow::on_actionUSB_Fixed_Pauses_triggered(bool checked)
{
    links->setUsbFixedPauses(checked);
}

// Closing or reopening under a running job would end it midway.
void MainWindow::on_actionConnect_triggered()
{
    if (refuseWhileBusy() || links->reconnect())
        return;
    // The link is closed now, whatever it was before: say so, and why.
    QMessageBox box(QMessageBox::Warning, "warning", "Connect device fail.", QMessageBox::Ok, this);
    box.setInformativeText(links->linkInfo());
    box.exec();
}

void MainWindow::on_actionDisconnect_triggered()
{
    if (!refuseWhileBusy())
        links->disconnectLink();
}

void MainWindow::on_actionExit_triggered()
{
    const auto answer = QMessageBox::question(this, "warning", "Sure to exit?", QMessageBox::Yes | QMessageBox::Cancel);
    if (answer == QMessageBox::Yes)
        close();
}

void MainWindow::on_actionAbout_triggered()
{
    const QString text = QString("%1\r\nVersion:%2\r\nBuild:%3\r\n").arg(AppName, AppVersion, AppBuild);
    QMessageBox::information(this, "Tool Info", text, QMessageBox::Ok);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    saveSettings(settings);
    // A serial settings window left open must not keep the program running.
    uartConfig->close();
    QMainWindow::closeEvent(event);
}
