// SPDX-License-Identifier: Apache-2.0
#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "AppLog.h"
#include "LanguageMenu.h"
#include "LinkController.h"
#include "LinkMenu.h"
#include "LinkStatusLine.h"
#include "PageSwitcher.h"
#include "PasswordDialog.h"
#include "QUartConfig.h"
#include "RecordsControl.h"
#include "TraceControl.h"

#include "TarnlinkVersion.h"

#include "download/QHID_Download.h"
#include "regs/QTabWidgetPlus.h"
#include "rftest/RF_Test.h"

#include "link/QHID_Basic_Class.h"

#include <QCoreApplication>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QMessageBox>
#include <QScopedValueRollback>
#include <QSettings>
#include <QStandardPaths>
#include <QSignalBlocker>

namespace {
const char *const AppName = "Tarnlink";
const char *const AppVersion = "V" TARNLINK_VERSION;
const char *const AppBuild = "202207015";
} // namespace

MainWindow::MainWindow(QWidget *parent) : MainWindow(settingsFilePath(), parent)
{}

MainWindow::MainWindow(const QString &settingsPath, QWidget *parent)
    : QMainWindow(parent), ui(new Ui::MainWindow), settings(new QSettings(settingsPath, QSettings::IniFormat))
{
    // The language is installed before any text is made.
    languageMenu = new LanguageMenu(MainWindowSettings::storedLanguage(*settings), this);
    ui->setupUi(this);
    uartConfig = new QUartConfig();
    uartConfig->hide();
    uartConfig->setWindowFlags(Qt::Dialog);
    uartConfig->setAttribute(Qt::WA_DeleteOnClose, false);
    // The program ends with the main window, never because of this one.
    uartConfig->setAttribute(Qt::WA_QuitOnClose, false);

    // The HID layer's notifications go to this window.
    LinkSettings link;
    link.ownerWindow = static_cast<NativeWindowHandle>(winId());
    link.uart = uartConfig->settings();
    links = new LinkController(LinkMode::SpiBridge, link, this);

    regPage = new QTabWidgetPlus(currentDevice(), this);
    rfPage = new RF_Test(currentDevice(), this);
    downloadPage = new QHID_Download(currentDevice(), this);

    records = new RecordsControl(this, ui->menuFile_F, ui->actionExit, statusBar());
    downloadPage->setRecordSink(records->sink());
    rfPage->setRecordSink(records->sink());

    loadSettings(settings);

    setWindowTitle(QString("%1_%2").arg(AppName, AppVersion));
    QApplication::setPalette(QPalette(QColor("#EAF7FF")));
    ui->mdiArea->setViewMode(QMdiArea::SubWindowView);
    ui->mdiArea->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    setContextMenuPolicy(Qt::NoContextMenu);
    pages = new PageSwitcher(ui->mdiArea, ui->widget_left, regPage, rfPage, downloadPage, this);
    linkMenu = new LinkMenu(*ui, links, uartConfig, settings, rfPage, this);

    statusLine = std::make_unique<LinkStatusLine>(ui->statusbar);
    traceControl = new TraceControl(this, ui->menuPort_P, statusBar());
    languageMenu->addTo(menuBar());
    connect(languageMenu, &LanguageMenu::languageChosen, this,
            [this](const QString &code) { windowSettings.language = code; });

    ui->actionSPI_S->setChecked(true);
    pages->followLinkMode(LinkMode::SpiBridge);
    ui->actionUART_Config->setEnabled(false);
    ui->actionFull_Feature->setChecked(windowSettings.fullFeature);
    ui->actionUSB_Fixed_Pauses->setChecked(links->linkSettings().usb.fixedPauses);
    // Greyed entries say in their tool tips what they need.
    ui->menuPort_P->setToolTipsVisible(true);

    connect(links, &LinkController::deviceChanged, this, &MainWindow::handDeviceToPages);
    connect(links, &LinkController::linkStateChanged, this, &MainWindow::showLinkState);
    connect(links, &LinkController::firmwareMismatch, this, &MainWindow::warnFirmware);
    // deviceChanged says an adapter came or went, as the window always has. Emitted
    // from outside it asks for a refresh; relayed from the controller, that has run.
    connect(links, &LinkController::hotplugNoticed, this, [this] {
        const QScopedValueRollback<bool> relaying(relayingHotplug, true);
        emit deviceChanged();
    });
    connect(this, &MainWindow::deviceChanged, links, [this] {
        if (!relayingHotplug)
            links->refresh();
    });
    connect(linkMenu, &LinkMenu::modeChosen, this, [this](const QString &text) { statusLine->setModeText(text); });

    applyFullFeature(windowSettings.fullFeature);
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
#ifdef Q_OS_WIN
    // The roaming profile, so that the settings follow the user between stations.
    QString base = qEnvironmentVariable("APPDATA");
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
#else
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
#endif
    const QString dir = QString("%1%2%3").arg(base, QDir::separator(), AppName);
    QDir().mkpath(dir);
    return QString("%1%2%3.ini").arg(dir, QDir::separator(), baseName);
}

void MainWindow::loadSettings(QSettings *store)
{
    windowSettings.load(*store);
    links->setUsbFixedPauses(windowSettings.usbFixedPauses);
    uartConfig->loadSettings(store);
    rfPage->loadSettings(store);
    regPage->loadSettings(*store);
    downloadPage->loadSettings(*store);
    records->loadSettings(*store);
}

void MainWindow::saveSettings(QSettings *store)
{
    store->clear();
    windowSettings.usbFixedPauses = links->linkSettings().usb.fixedPauses;
    windowSettings.save(*store);
    uartConfig->saveSettings(store);
    rfPage->saveSettings(store);
    regPage->saveSettings(*store);
    downloadPage->saveSettings(*store);
    records->saveSettings(*store);
    // The settings reader replaces its file whole; a failure keeps the old one.
    store->sync();
    if (store->status() != QSettings::NoError)
        qCWarning(lcApp, "settings not saved to %s", qPrintable(store->fileName()));
}

namespace {
void setTipWhenDisabled(QAction *action, const QString &tip)
{
    action->setToolTip(action->isEnabled() ? QString() : tip);
}
} // namespace

void MainWindow::applyFullFeature(bool full)
{
    pages->offerAll(full);
    ui->actionUSB_U->setEnabled(full);
    ui->actionUART_A->setEnabled(full);
    showFullFeatureTips();
}

void MainWindow::showFullFeatureTips()
{
    const QString fullFeatureTip = tr("Needs Full Feature (File > Full Feature).");
    setTipWhenDisabled(ui->actionUSB_U, fullFeatureTip);
    setTipWhenDisabled(ui->actionUART_A, fullFeatureTip);
}

void MainWindow::on_actionFull_Feature_triggered(bool checked)
{
    // The change ends in a new SPI link, which a running job must not lose.
    if (linkMenu->refuseWhileBusy() || PasswordDialog(windowSettings.passwordDigest).exec() != QDialog::Accepted) {
        const QSignalBlocker blocker(ui->actionFull_Feature);
        ui->actionFull_Feature->setChecked(windowSettings.fullFeature);
        return;
    }
    windowSettings.fullFeature = checked;
    applyFullFeature(checked);
    linkMenu->choose(LinkMode::SpiBridge);
}

void MainWindow::showLinkState()
{
    statusLine->showLink(links->statusText(), links->isConnected(), links->linkInfo());
}

void MainWindow::warnFirmware()
{
    QMessageBox::warning(this, tr("warning"), tr("SPI FW vesion error."));
}

void MainWindow::handDeviceToPages(QHID_Basic_Class *device)
{
    const LinkMode mode = links->linkMode();
    pages->followLinkMode(mode);
    ui->actionUART_Config->setEnabled(mode == LinkMode::SerialPort);
    traceControl->setMedium(mode == LinkMode::SerialPort ? TraceMedium::Serial : TraceMedium::Hid);

    rfPage->setDevice(device);
    regPage->setDevice(device, *settings);
    downloadPage->setDevice(device);
    // The register workspace reopens its tabs, which activates its hidden
    // sub-window here; the MDI area then brings the page that shows back
    // to its own normal size and shows the others. The page that showed
    // stays, filling the work area.
    pages->showAgain();
}

void MainWindow::on_actionExit_triggered()
{
    const auto answer =
        QMessageBox::question(this, tr("warning"), tr("Sure to exit?"), QMessageBox::Yes | QMessageBox::Cancel);
    if (answer == QMessageBox::Yes)
        close();
}

void MainWindow::on_actionAbout_triggered()
{
    const QString text = tr("%1\r\nVersion:%2\r\nBuild:%3\r\n").arg(AppName, AppVersion, AppBuild);
    QMessageBox::information(this, tr("Tool Info"), text, QMessageBox::Ok);
}

void MainWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QMainWindow::changeEvent(event);
}

// The pages and the status bar's parts hear the change themselves.
void MainWindow::retranslate()
{
    ui->retranslateUi(this);
    setWindowTitle(QString("%1_%2").arg(AppName, AppVersion));
    languageMenu->retranslate();
    if (records)
        records->retranslate();
    showFullFeatureTips();
    if (statusLine) {
        statusLine->setModeText(LinkMenu::modeText(links->linkMode()));
        showLinkState();
    }
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    saveSettings(settings);
    // A serial settings window left open must not keep the program running.
    uartConfig->close();
    QMainWindow::closeEvent(event);
}
