// SPDX-License-Identifier: Apache-2.0
#include "RF_Test.h"
#include "ui_RF_Test.h"

#include "BerTest.h"
#include "ContinuousTestConfig.h"
#include "KmodCalibration.h"
#include "PacketRateChart.h"
#include "PacketStatisticsPanel.h"
#include "QWorkThread.h"
#include "RfParameterCommands.h"
#include "RfParameters.h"
#include "RfTestLog.h"
#include "files/SafeFileWriter.h"
#include "link/LinkDiagnostics.h"
#include "link/LinkRequirement.h"
#include "link/QHID_Basic_Class.h"
#include "records/JobRecordFacts.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QRegularExpressionValidator>
#include <QSettings>
#include <QTextCursor>
#include <QToolButton>

namespace {
// QSettings group that holds all keys of this page.
const char settingsGroup[] = "RF_SETTINGS";
const char pageTitle[] = "LM_RF";
const char warningTitle[] = QT_TRANSLATE_NOOP("RF_Test", "warning");
const char saveLogCaption[] = QT_TRANSLATE_NOOP("RF_Test", "Save Received Buffer As File");

void setPattern(QLineEdit *edit, const QString &pattern)
{
    // The validator is owned by the edit and is deleted with it.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
}
} // namespace

RF_Test::RF_Test(QHID_Basic_Class *device, QWidget *parent) : QWidget(parent), ui(new Ui::RF_Test), device(device)
{
    // The generated widgets must exist before anything below touches ui.
    ui->setupUi(this);
    // Parented so that it can be found by name; it is still a member.
    testThread.setObjectName("testThread");
    testThread.setParent(this);
    setUpForm();
    // device may be null here; showLinkNotice then shows no notice.
    showLinkNotice();
}

// A test still running is ended here; the adapter keeps whatever it was doing.
RF_Test::~RF_Test()
{
    // The thread is stopped and joined before ui is deleted, since the worker's signals are
    // delivered to this page.
    stopWorkerThread();
    // A record exists only for a continuous test that started and has not yet been finished.
    if (continuousRecord)
        finishContinuousRecord(JobRecord::Result::Stopped, "stop", "test stopped: the window was closed");
    delete ui;
}

void RF_Test::setUpForm()
{
    setPattern(ui->lineEdit_channel, "[0-9]{3}");
    setPattern(ui->lineEdit_power, "[0-9]{2}");
    setPattern(ui->lineEdit_arc, "[0-9]{2}");
    setPattern(ui->lineEdit_ard, "[0-9]{2}");
    setPattern(ui->lineEdit_continuous_delay, "[0-9]{3}");
    setPattern(ui->lineEdit_continuous_writepipe, "[0-5]{1}");
    setPattern(ui->lineEdit_continuous_times, "[0-9]{3}");
    setPattern(ui->lineEdit_continuous_length, "[0-9]{3}");

    // Defaults, which loadSettings may overwrite afterwards for any key it finds.
    ui->lineEdit_channel->setText("23");
    ui->comboBox_dataRate->setCurrentIndex(0);
    ui->lineEdit_power->setText("5");
    ui->lineEdit_arc->setText("10");
    ui->lineEdit_ard->setText("10");
    ui->lineEdit_continuous_delay->setText("5");
    ui->lineEdit_continuous_writepipe->setText("3");
    ui->lineEdit_continuous_times->setText("5");
    ui->lineEdit_continuous_length->setText("20");

    // Each group makes its two radio buttons exclusive of each other only.
    payloadModeGroup = new QButtonGroup(this);
    payloadModeGroup->addButton(ui->radioButton_continuous_txpayload);
    payloadModeGroup->addButton(ui->radioButton_continuous_txnoack);
    directionGroup = new QButtonGroup(this);
    directionGroup->addButton(ui->radioButton_continuous_send);
    directionGroup->addButton(ui->radioButton_continuous_recv);
    ui->radioButton_continuous_txpayload->setChecked(true);
    ui->radioButton_continuous_send->setChecked(true);
    for (QCheckBox *box : {ui->checkBox_continuous_multipipe, ui->checkBox_continuous_dynamiclen,
                           ui->checkBox_continuous_ackpayload, ui->checkBox_continuous_support256})
        box->setChecked(false);

    // The groups keep their texts whole; the log gives way when the page is narrow.
    for (QGroupBox *group : {ui->groupBox_2, ui->groupBox_3, ui->groupBox})
        group->setSizePolicy(QSizePolicy::Minimum, group->sizePolicy().verticalPolicy());
    ui->plainTextEdit_log->setReadOnly(true);
    // A block count of 0 means the log is never trimmed.
    ui->plainTextEdit_log->setMaximumBlockCount(0);
    ui->pushButton_savelog->setText(QString());
    ui->pushButton_clearlog->setText(QString());
    ui->pushButton_savelog->setImage(":/image/save2.png");
    ui->pushButton_clearlog->setImage(":/image/clear2.png");

    setTestButtonsEnabled(true);
    // The stop button stays off until a test has started.
    ui->pushButton_continuous_stop->setEnabled(false);
    // Plain members, not slots: the page's meta-object keeps its methods.
    connect(ui->toolButton_savecsv, &QToolButton::clicked, this, &RF_Test::askAndSaveStatisticsCsv);
    connect(ui->pushButton_savechart, &QPushButton::clicked, this, &RF_Test::askAndSaveChartPng);
}

void RF_Test::setDevice(QHID_Basic_Class *newDevice)
{
    device = newDevice;
    // The link notice depends on the device, so it is rebuilt for the new one.
    showLinkNotice();
}

void RF_Test::showLinkNotice()
{
    QStringList unmet;
    // Without a device no requirement is checked and the notice ends up hidden.
    if (device) {
        for (const LinkRequirement &requirement :
             {RfParameterCommands::linkRequirement(), ContinuousTestConfig::linkRequirement(),
              KmodCalibration::linkRequirement(KmodCalibration::Rate::Rate250K),
              KmodCalibration::linkRequirement(KmodCalibration::Rate::Rate2M),
              KmodCalibration::linkRequirement(KmodCalibration::Rate::Rate1M), BerTest::linkRequirement()}) {
            if (!requirement.isMetBy(device))
                unmet << requirement.unmetText(device);
        }
    }
    ui->label_linkNeeded->setText(unmet.join("\n"));
    // Visible only while at least one requirement is unmet.
    ui->label_linkNeeded->setVisible(!unmet.isEmpty());
}

bool RF_Test::continuousTestRunning() const
{
    // Reports the receive thread, not whether the adapter is still sending.
    return testThread.isRunning();
}

// Radio buttons, check boxes and line edits in the order the file keeps them.
namespace {
struct SettingKey
{
    const char *key;
    const char *widget;
};
// Widgets are found by object name, so each name must match the form; a name with no widget gives
// null and the entry is skipped.
const SettingKey settingKeys[] = {
    {"channel", "lineEdit_channel"},
    {"power", "lineEdit_power"},
    {"arc", "lineEdit_arc"},
    {"ard", "lineEdit_ard"},
    {"data rate", "comboBox_dataRate"},
    {"continuous tx payload", "radioButton_continuous_txpayload"},
    {"continuous tx no ack", "radioButton_continuous_txnoack"},
    {"continuous send", "radioButton_continuous_send"},
    {"continuous recv", "radioButton_continuous_recv"},
    {"continuous delay", "lineEdit_continuous_delay"},
    {"continuous times", "lineEdit_continuous_times"},
    {"continuous length", "lineEdit_continuous_length"},
    {"continuous write pipe", "lineEdit_continuous_writepipe"},
    {"continuous multi pipe", "checkBox_continuous_multipipe"},
    {"continuous ack payload", "checkBox_continuous_ackpayload"},
    {"continuous dynamic len", "checkBox_continuous_dynamiclen"},
    {"continuous support 256", "checkBox_continuous_support256"},
};
} // namespace

void RF_Test::loadSettings(QSettings *settings)
{
    settings->beginGroup(settingsGroup);
    for (const SettingKey &entry : settingKeys) {
        // An absent key leaves the widget at its current, default value.
        if (!settings->contains(entry.key))
            continue;
        const QVariant value = settings->value(entry.key);
        QWidget *widget = findChild<QWidget *>(entry.widget);
        if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
            edit->setText(value.toString());
        } else if (auto *combo = qobject_cast<QComboBox *>(widget)) {
            // The combo is stored by its text; a text no longer in the list leaves the selection
            // as it is.
            const int index = combo->findText(value.toString());
            if (index >= 0)
                combo->setCurrentIndex(index);
        } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            // Unchecking a checked radio button in an exclusive group does nothing, so a pair is
            // set by whichever of its two keys is true.
            button->setChecked(value.toBool());
        }
    }
    settings->endGroup();
}

void RF_Test::saveSettings(QSettings *settings)
{
    settings->beginGroup(settingsGroup);
    for (const SettingKey &entry : settingKeys) {
        QWidget *widget = findChild<QWidget *>(entry.widget);
        // qobject_cast of a null widget gives null, so a missing widget writes nothing.
        if (auto *edit = qobject_cast<QLineEdit *>(widget))
            settings->setValue(entry.key, edit->text());
        else if (auto *combo = qobject_cast<QComboBox *>(widget))
            settings->setValue(entry.key, combo->currentText());
        else if (auto *button = qobject_cast<QAbstractButton *>(widget))
            settings->setValue(entry.key, button->isChecked());
    }
    settings->endGroup();
}

void RF_Test::printUiLog(QString msg)
{
    // Time of day with milliseconds in front of each line.
    const QString line = "[" + QDateTime::currentDateTime().toString("hh:mm:ss.zzz") + "]" + msg + "\n";
    QTextCursor cursor = ui->plainTextEdit_log->textCursor();
    cursor.insertText(line);
    // The cursor is moved to the end so the next line follows this one and the view follows the
    // newest text.
    cursor.movePosition(QTextCursor::End);
    ui->plainTextEdit_log->setTextCursor(cursor);
}

void RF_Test::setTestButtonsEnabled(bool enabled)
{
    // The stop button is left out; callers set it on its own.
    for (QPushButton *button : {ui->pushButton_updatePara, ui->pushButton_continuous_test, ui->pushButton_kmod_250k,
                                ui->pushButton_kmod_2m, ui->pushButton_kmod_1m, ui->pushButton_berTest})
        button->setEnabled(enabled);
}

void RF_Test::warnAndLog(const char *title, const QString &text)
{
    printUiLog(text);
    // tr looks the title up in the RF_Test context, where QT_TRANSLATE_NOOP marked warningTitle
    // and saveLogCaption.
    QMessageBox::warning(this, tr(title), text);
}

bool RF_Test::checkLink(const LinkRequirement &requirement)
{
    // device may be null here; the requirement decides what that means.
    if (requirement.isMetBy(device))
        return true;
    warnAndLog(pageTitle, requirement.refusalText(device, LinkRequirement::Hint::PortMenu));
    return false;
}

bool RF_Test::checkConnected()
{
    // A null device counts as not connected.
    if (device && device->isOpen())
        return true;
    warnAndLog(pageTitle, tr("Device not connected,Please check."));
    return false;
}

bool RF_Test::checkNotBusy()
{
    // Dereferences device, so it must follow a successful checkConnected.
    if (!device->isBusy())
        return true;
    warnAndLog(warningTitle, tr("Device busy,Please wait."));
    return false;
}

void RF_Test::runLocked(const std::function<void()> &steps)
{
    // Busy flag and buttons hold for the whole of steps, which run to completion on the GUI thread
    // before both are restored.
    device->setBusy(true);
    setTestButtonsEnabled(false);
    steps();
    setTestButtonsEnabled(true);
    device->setBusy(false);
}

void RF_Test::connectLog(RfProcedure *procedure)
{
    // Every message of the procedure is added to the page's log.
    connect(procedure, &RfProcedure::message, this, &RF_Test::printUiLog);
}

std::unique_ptr<RfParameterCommands> RF_Test::parameterCommands()
{
    // A new command object for each call, destroyed when the returned pointer goes out of scope;
    // each setter builds and drops one.
    auto commands = std::make_unique<RfParameterCommands>(device);
    connectLog(commands.get());
    return commands;
}

// Basic parameters ---------------------------------------------------------

RfParameters RF_Test::readParameters() const
{
    RfParameters p;
    // Only parsed here; ranges are checked by rangeError in the caller.
    p.channel = RfParameters::fieldValue(ui->lineEdit_channel->text());
    p.power = RfParameters::fieldValue(ui->lineEdit_power->text());
    p.arc = RfParameters::fieldValue(ui->lineEdit_arc->text());
    p.ard = RfParameters::fieldValue(ui->lineEdit_ard->text());
    p.dataRateIndex = ui->comboBox_dataRate->currentIndex();
    return p;
}

bool RF_Test::setChannel(uint32_t channel)
{
    return parameterCommands()->setChannel(channel);
}

bool RF_Test::setOutputPower(uint32_t power)
{
    return parameterCommands()->setOutputPower(power);
}

bool RF_Test::setArc(uint32_t arc)
{
    return parameterCommands()->setArc(arc);
}

bool RF_Test::setArd(uint32_t ard)
{
    return parameterCommands()->setArd(ard);
}

bool RF_Test::setDataRate(int index)
{
    return parameterCommands()->setDataRate(index);
}

void RF_Test::on_pushButton_updatePara_clicked()
{
    const RfParameters parameters = readParameters();
    // Order of checks: link, connection, ranges, then busy, so nothing is sent unless all of them
    // pass.
    if (!checkLink(RfParameterCommands::linkRequirement()) || !checkConnected())
        return;
    const QString rangeError = parameters.rangeError();
    if (!rangeError.isEmpty()) {
        warnAndLog(warningTitle, rangeError);
        return;
    }
    if (!checkNotBusy())
        return;
    // The parameters are captured by reference, which holds because runLocked calls the steps
    // before returning.
    runLocked([&] { parameterCommands()->sendAll(parameters); });
}

// Records ------------------------------------------------------------------

// The RF page reads no chip identifier: its records name the adapter only.
JobRecord RF_Test::beginRecord(const char *kind) const
{
    // Dereferences device, so callers must have checked the connection first.
    JobRecord record = JobRecordFacts::begin(kind, device->linkMode());
    JobRecordFacts::setDevice(record, *device, false);
    return record;
}

void RF_Test::finishRecord(JobRecord record, JobRecord::Result outcome, const QString &step, const QString &text,
                           const QJsonObject &figures)
{
    // Empty figures leave rfFigures as the record had it.
    if (!figures.isEmpty())
        record.rfFigures = JobRecordFacts::jsonText(figures);
    record.finish(outcome, step, text);
    // Without a sink the finished record goes nowhere.
    if (recordSink)
        recordSink(record);
}

void RF_Test::finishProcedureRecord(const JobRecord &record, bool ok, const RfProcedure &procedure,
                                    const QJsonObject &figures)
{
    if (ok)
        finishRecord(record, JobRecord::Result::Ok, QString(), QString(), figures);
    else
        finishRecord(record, JobRecord::Result::Failed, record.jobKind, procedure.logLines().join(" "), figures);
}

void RF_Test::finishContinuousRecord(JobRecord::Result outcome, const QString &step, const QString &text)
{
    // Copied, then reset before finishing, so one record cannot be written twice; callers make
    // sure one is present.
    const JobRecord record = *continuousRecord;
    continuousRecord.reset();
    // The figures are the summary if the loop's final figures arrived, otherwise the last update
    // published.
    finishRecord(record, outcome, step, text, statisticsSeries.latest().toJson());
}

// KMOD and BER -------------------------------------------------------------

void RF_Test::runKmod(KmodCalibration::Rate rate)
{
    // Same order of checks as the other procedures; busy comes last.
    if (!checkLink(KmodCalibration::linkRequirement(rate)) || !checkConnected() || !checkNotBusy())
        return;
    JobRecord record = beginRecord(JobRecordFacts::RfKmod);
    record.parameters = JobRecordFacts::jsonText({{"rate", KmodCalibration::rateName(rate)}});
    runLocked([&] {
        KmodCalibration calibration(device);
        connectLog(&calibration);
        // Runs synchronously, so the page does not respond until the calibration is done.
        const bool ok = calibration.run(rate);
        finishProcedureRecord(record, ok, calibration, calibration.figures());
    });
}

void RF_Test::on_pushButton_kmod_2m_clicked()
{
    runKmod(KmodCalibration::Rate::Rate2M);
}

void RF_Test::on_pushButton_kmod_1m_clicked()
{
    runKmod(KmodCalibration::Rate::Rate1M);
}

void RF_Test::on_pushButton_kmod_250k_clicked()
{
    runKmod(KmodCalibration::Rate::Rate250K);
}

void RF_Test::on_pushButton_berTest_clicked()
{
    if (!checkLink(BerTest::linkRequirement()) || !checkConnected() || !checkNotBusy())
        return;
    const JobRecord record = beginRecord(JobRecordFacts::RfBer);
    runLocked([&] {
        BerTest ber(device);
        connectLog(&ber);
        const bool ok = ber.run();
        finishProcedureRecord(record, ok, ber, ber.figures());
    });
}

// Continuous transmission test ---------------------------------------------

ContinuousTestConfig RF_Test::readContinuousConfig() const
{
    ContinuousTestConfig config;
    config.noAck = ui->radioButton_continuous_txnoack->isChecked();
    config.receive = ui->radioButton_continuous_recv->isChecked();
    config.ackPayload = ui->checkBox_continuous_ackpayload->isChecked();
    config.multiPipe = ui->checkBox_continuous_multipipe->isChecked();
    config.dynamicLen = ui->checkBox_continuous_dynamiclen->isChecked();
    config.support256 = ui->checkBox_continuous_support256->isChecked();
    config.length = ContinuousTestConfig::fieldValue(ui->lineEdit_continuous_length->text());
    config.delay = ContinuousTestConfig::fieldValue(ui->lineEdit_continuous_delay->text());
    config.times = ContinuousTestConfig::fieldValue(ui->lineEdit_continuous_times->text());
    config.writePipe = ContinuousTestConfig::fieldValue(ui->lineEdit_continuous_writepipe->text());
    return config;
}

void RF_Test::enterIdleState()
{
    setTestButtonsEnabled(true);
    ui->pushButton_continuous_stop->setEnabled(false);
    device->setBusy(false);
}

void RF_Test::on_pushButton_continuous_test_clicked()
{
    if (!checkLink(ContinuousTestConfig::linkRequirement()) || !checkConnected())
        return;
    const ContinuousTestConfig config = readContinuousConfig();
    const QString lengthError = config.lengthError();
    if (!lengthError.isEmpty()) {
        warnAndLog(warningTitle, lengthError);
        return;
    }
    if (!checkNotBusy())
        return;
    // Busy flag and buttons are set before the start command; every failure path below undoes them
    // through enterIdleState.
    device->setBusy(true);
    setTestButtonsEnabled(false);
    ui->pushButton_continuous_stop->setEnabled(true);
    JobRecord record = beginRecord(JobRecordFacts::RfContinuous);
    record.parameters = JobRecordFacts::jsonText(config.toJson());
    // A test whose thread still runs keeps its own record.
    const bool running = testThread.isRunning();
    // The start command is sent even when the thread still runs; that case is refused only
    // afterwards.
    bool started = config.sendStart(device);
    if (started && running) {
        warnAndLog(warningTitle, tr("Thread is running,Please wait."));
        started = false;
    }
    if (!started) {
        printUiLog(tr("Start test fail."));
        // When the old thread still runs, its record stays in place and this attempt writes no
        // record.
        if (!running)
            finishRecord(record, JobRecord::Result::Failed, "start", "Start test fail.", QJsonObject());
        enterIdleState();
        return;
    }
    // Kept until the stop, or the page's destruction, finishes it.
    continuousRecord = record;
    // No parent, so it can be moved to another thread; deleteLater frees it once that thread
    // finishes.
    worker = new QWorkThread(device);
    worker->setExpectedPackets(config.expectedPackets());
    // Figures are cleared before the worker can send any.
    startStatistics(config.expectedPackets());
    worker->moveToThread(&testThread);
    connect(&testThread, &QThread::finished, worker, &QObject::deleteLater);
    // Because the worker lives in testThread, the call is queued and the loop runs in that thread,
    // occupying its event loop until a stop is requested.
    connect(this, &RF_Test::startReceiveBurst, worker, &QWorkThread::receivePackageNumber);
    connect(worker, &QWorkThread::printMessage, this, &RF_Test::printUiLog);
    // These signals come from the worker thread and are queued to the GUI thread.
    connect(worker, &QWorkThread::statisticsChanged, this, &RF_Test::showStatistics);
    connect(worker, &QWorkThread::statisticsFinished, this, &RF_Test::keepFinalStatistics);
    testThread.start();
    emit startReceiveBurst();
    printUiLog(tr("Start continuous transmission test."));
}

void RF_Test::stopWorkerThread()
{
    // No running thread means no worker to stop.
    if (!testThread.isRunning())
        return;
    // quit alone cannot end the loop, which occupies the thread's event loop; requestStop makes
    // the loop return, quit then ends the event loop, and wait joins the thread.
    worker->requestStop();
    testThread.quit();
    testThread.wait();
}

// The package numbers the loop logged before it ended are still queued to
// the page; they belong before whatever the page logs next.
void RF_Test::endWorker()
{
    stopWorkerThread();
    // Delivers the queued calls from the worker now, so its last messages and final figures are in
    // place before the summary is logged.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void RF_Test::on_pushButton_continuous_stop_clicked()
{
    if (!device || !device->isOpen()) {
        warnAndLog(pageTitle, tr("USB port not open."));
        return;
    }
    if (!ContinuousTestConfig::sendStop(device)) {
        // A removed adapter runs no test any more, and its link cannot send
        // a stop until it is reopened, which waits for the busy flag: keeping
        // the test running would hold the device for good.
        if (testThread.isRunning() && !LinkDiagnostics(*device).adapterPresent()) {
            // The test is wound up here even though the adapter never got the stop command.
            qCWarning(lcRfTest) << "adapter removed: the test ends without its stop command";
            endWorker();
            logStatisticsSummary();
            printUiLog(tr("Stop test fail."));
            if (continuousRecord)
                finishContinuousRecord(JobRecord::Result::Failed, "stop", "Stop test fail.");
            enterIdleState();
            return;
        }
        // With the adapter still present, or no thread running, the test is left as it was so the
        // stop can be tried again.
        printUiLog(tr("Stop test fail."));
        return;
    }
    endWorker();
    // After endWorker, so the final figures have already been delivered.
    logStatisticsSummary();
    printUiLog(tr("Stop continuous transmission test."));
    if (continuousRecord)
        finishContinuousRecord(JobRecord::Result::Ok, QString(), QString());
    enterIdleState();
}

// Statistics -------------------------------------------------------------------

// The last test's figures and curves stay until the next test starts.
void RF_Test::startStatistics(uint64_t expectedPackets)
{
    // The previous test's figures are dropped only here.
    statisticsSeries.clear();
    ui->chartView_statistics->clear();
    PacketFigures start;
    // Until the first update the panel shows the expected count and zeros.
    start.expected = expectedPackets;
    ui->groupBox_statistics->showFigures(start);
}

void RF_Test::showStatistics(const PacketFigures &figures)
{
    // Every published update becomes one CSV row and one chart point.
    statisticsSeries.append(figures);
    ui->groupBox_statistics->showFigures(figures);
    ui->chartView_statistics->addFigures(figures);
}

void RF_Test::keepFinalStatistics(const PacketFigures &figures)
{
    // The final figures go to the summary and the panel only, not to the chart.
    statisticsSeries.setSummary(figures);
    ui->groupBox_statistics->showFigures(figures);
}

void RF_Test::logStatisticsSummary()
{
    // Logged only when the loop's final figures have arrived.
    if (statisticsSeries.hasSummary())
        printUiLog(statisticsSeries.summary().summaryLine());
}

bool RF_Test::saveStatisticsCsv(const QString &fileName, QString *failure)
{
    return SafeFileWriter::writeFile(fileName, statisticsSeries.toCsv(), failure);
}

bool RF_Test::saveChartPng(const QString &fileName, QString *failure)
{
    return ui->chartView_statistics->savePng(fileName, failure);
}

void RF_Test::askAndSaveStatisticsCsv()
{
    const QString caption = tr("Save Statistics As CSV");
    // Empty means no update rows and no summary.
    if (statisticsSeries.isEmpty()) {
        QMessageBox::information(this, caption, tr("No continuous test statistics yet."));
        return;
    }
    const QString fileName =
        QFileDialog::getSaveFileName(this, caption, QDir::currentPath(), tr("CSV Files (*.csv);;All Files(*.*)"));
    QString failure;
    if (!fileName.isEmpty() && !saveStatisticsCsv(fileName, &failure))
        QMessageBox::warning(this, caption, tr("Statistics not saved: %1").arg(failure));
}

void RF_Test::askAndSaveChartPng()
{
    const QString caption = tr("Save Plot As PNG");
    // The plot is offered for saving even before any test.
    const QString fileName =
        QFileDialog::getSaveFileName(this, caption, QDir::currentPath(), tr("PNG Images (*.png);;All Files(*.*)"));
    QString failure;
    if (!fileName.isEmpty() && !saveChartPng(fileName, &failure))
        QMessageBox::warning(this, caption, tr("Plot not saved: %1").arg(failure));
}

// Log ------------------------------------------------------------------------

void RF_Test::on_pushButton_savelog_clicked()
{
    if (ui->plainTextEdit_log->document()->isEmpty()) {
        QMessageBox::information(this, tr(saveLogCaption), tr("Received buffer is empty."));
        return;
    }
    const QString fileName = QFileDialog::getSaveFileName(this, tr(saveLogCaption), QDir::currentPath(),
                                                          tr("Text Files (*.txt);;All Files(*.*)"));
    QString failure;
    if (!fileName.isEmpty() && !saveLogFile(fileName, &failure))
        QMessageBox::warning(this, tr(saveLogCaption), tr("Log not saved: %1").arg(failure));
}

bool RF_Test::saveLogFile(const QString &fileName, QString *failure)
{
    QByteArray text;
    // Each line is written in the local 8-bit encoding and ends in CRLF; because printUiLog ends
    // every line with "\n", the last piece is empty, so "a\nb\n" becomes "a\r\nb\r\n\r\n".
    for (const QString &line : ui->plainTextEdit_log->toPlainText().split("\n"))
        text += line.toLocal8Bit() + "\r\n";
    QString reason;
    if (SafeFileWriter::writeFile(fileName, text, &reason))
        return true;
    // The reason goes to the log and, when asked for, to the caller.
    qCWarning(lcRfTest) << "log not saved:" << reason;
    if (failure)
        *failure = reason;
    return false;
}

void RF_Test::on_pushButton_clearlog_clicked()
{
    ui->plainTextEdit_log->clear();
}

void RF_Test::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        // The notice texts are built in code rather than in the form, so they are rebuilt in the
        // new language.
        showLinkNotice();
    }
    QWidget::changeEvent(event);
}
