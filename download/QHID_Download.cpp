// SPDX-License-Identifier: Apache-2.0
#include "QHID_Download.h"
#include "ui_QHID_Download.h"

#include "DownloadChecks.h"
#include "DownloadJobConfig.h"
#include "DownloadLog.h"
#include "OtpImage.h"
#include "OtpWriteFacts.h"
#include "QHID_Worker.h"

#include "link/LinkRequirement.h"
#include "link/QHID_Basic_Class.h"
#include "records/JobRecordFacts.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSettings>
#include <QTextCursor>
#include <QThread>
#include <QTime>

namespace {
// The group under which loadSettings and saveSettings keep the two file paths, so both read and
// write the same keys.
const char *const SettingsGroup = "HID_ASSIT_PROPERTY";
const char *const DownloadFileKey = "download file";
const char *const DumpFileKey = "dump file";
// appendLog clears the log when it holds no line with the incoming tag. Job lines and Debug lines
// therefore replace each other instead of mixing.
const char *const JobTag = "[DWNLD]";
const char *const DebugTag = "[DEBUG]";
const char *const FileFilter = "Binary Files(*.bin)";
// setTestResult sets this style after a success and FailedStyle after a failure. A bar left red by
// a failed job turns back to plain when the next job starts.
const char *const RunningStyle = "QProgressBar{text-align: right}";
const char *const FailedStyle =
    "QProgressBar{background:white;} QProgressBar::chunk{background:red} QProgressBar{text-align: right}";
// QT_TRANSLATE_NOOP only marks the text for translation. The tr call in mayUseDevice translates it
// in the language in use when the refusal happens.
const char *const NotConnectedText = QT_TRANSLATE_NOOP("QHID_Download", "Device not connected,Please check.");
const char *const BusyText = QT_TRANSLATE_NOOP("QHID_Download", "Device busy,Please wait.");
// Subjects of the link refusal, translated where it is made.
const char *const OtpDownloadName = QT_TRANSLATE_NOOP("LinkRequirement", "The OTP download");
const char *const FlashDownloadName = QT_TRANSLATE_NOOP("LinkRequirement", "The flash download");
const char *const PageName = QT_TRANSLATE_NOOP("LinkRequirement", "The DOWNLOAD page");
// The step a record names when the chip identifier check fails before the job starts.
const char *const ChipCheckStep = "chip check";

// The validator is created with the edit as its parent, so it is deleted with the edit. For
// example, "^0x[0-9A-Fa-f]{2}" limits typing to 0x plus hex digits, while setText puts the default
// in place without going through the validator.
void setValidatedText(QLineEdit *edit, const char *pattern, const char *text)
{
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
    edit->setText(text);
}
} // namespace

// The device may be null here; showLinkNotice then shows no notice, and mayUseDevice refuses each
// action as not connected.
QHID_Download::QHID_Download(QHID_Basic_Class *device, QWidget *parent)
    : QWidget(parent), ui(new Ui::QHID_Download), device(device)
{
    // setupUi must come first, because initWidgets and showLinkNotice use the widgets it creates.
    ui->setupUi(this);
    initWidgets();
    showLinkNotice();
}

// A job still running is asked to stop and its thread waited for, so that
// closing the window neither leaves a worker on a dying device nor hangs.
QHID_Download::~QHID_Download()
{
    // The worker is stopped and its thread ended before anything else, so nothing still uses the
    // device when its busy flag is released. A job cut short this way is recorded as Stopped at
    // the step it last marked.
    stopWorkerThread();
    if (jobDevice)
        jobDevice->setBusy(false);
    if (jobRecord)
        finishRecord(*jobRecord, JobRecord::Result::Stopped, jobStep, "job stopped: the window was closed");
    // ui goes last because the worker's complete signal was connected to ui's progress bar; that
    // worker is already deleted by this point.
    delete ui;
}

void QHID_Download::initWidgets()
{
    // The register fields take one byte each. The OTP address takes 16 bits and the OTP value a
    // 32-bit word.
    setValidatedText(ui->lineEdit_debug_regAddr, "^0x[0-9A-Fa-f]{2}", "0xFF");
    setValidatedText(ui->lineEdit_debug_regVal, "^0x[0-9A-Fa-f]{2}", "0xFF");
    setValidatedText(ui->lineEdit_debug_otpAddr, "^0x[0-9A-Fa-f]{4}", "0xFFFF");
    setValidatedText(ui->lineEdit_debug_otpVal, "^0x[0-9A-Fa-f]{8}", "0xFFFFFFFF");
    // The Debug group starts enabled to match the ticked OTP box, since
    // on_checkBox_otpDownload_clicked keeps the two in step.
    ui->checkBox_otpDownload->setChecked(true);
    ui->groupBox_debug->setEnabled(true);
    // The dump and erase controls stay disabled because no job stands behind them.
    ui->QLineEdit_dumpFile->setEnabled(false);
    ui->QPushButton_dumpFileSelect->setEnabled(false);
    ui->pushButton_dump->setEnabled(false);
    ui->pushButton_erase->setEnabled(false);
    ui->plainTextEdit_log->clear();
    ui->progressBar->setRange(0, 100);
    ui->progressBar->setValue(0);
    // The bar stays hidden until the first download starts.
    ui->progressBar->hide();
    makeResultBoxesReadOnly();
    showTips();
}

// The check results are set by the checks alone: a click or a key must
// not tick Pass and Fail together. They keep the look of check boxes.
void QHID_Download::makeResultBoxesReadOnly()
{
    for (QCheckBox *box : {ui->checkBox_crcDone, ui->checkBox_crcPass, ui->checkBox_crcFail, ui->checkBox_mbistDone,
                           ui->checkBox_mbistPass, ui->checkBox_mbistFail}) {
        // Ignoring mouse events and taking no focus keeps both clicks and keys away, while the
        // boxes keep their usual look.
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
        box->setFocusPolicy(Qt::NoFocus);
    }
}

// A running job is left alone. It keeps its own jobDevice, so setTestResult releases the device
// that was marked busy, not this new one.
void QHID_Download::setDevice(QHID_Basic_Class *newDevice)
{
    device = newDevice;
    showLinkNotice();
}

void QHID_Download::showLinkNotice()
{
    const LinkRequirement requirement = DownloadChecks::linkRequirement(PageName);
    // No device counts as fitting, so no link notice is shown. The missing connection is refused
    // later, when an action is tried.
    const bool fits = !device || requirement.isMetBy(device);
    ui->label_linkNeeded->setText(
        fits ? QString() : requirement.unmetText(device) + tr(" Its download, checks and debug accesses are refused."));
    ui->label_linkNeeded->setVisible(!fits);
}

// Only keys that are present overwrite the fields, so a first run keeps the form's defaults.
void QHID_Download::loadSettings(QSettings &settings)
{
    settings.beginGroup(SettingsGroup);
    if (settings.contains(DownloadFileKey))
        ui->QLineEdit_downFile->setText(settings.value(DownloadFileKey).toString());
    if (settings.contains(DumpFileKey))
        ui->QLineEdit_dumpFile->setText(settings.value(DumpFileKey).toString());
    settings.endGroup();
}

void QHID_Download::saveSettings(QSettings &settings)
{
    settings.beginGroup(SettingsGroup);
    // Both paths are written each time, empty ones included, so a cleared field stays cleared
    // after a restart.
    settings.setValue(DownloadFileKey, ui->QLineEdit_downFile->text());
    settings.setValue(DumpFileKey, ui->QLineEdit_dumpFile->text());
    settings.endGroup();
}

// For example, a log holding only [DWNLD] lines is cleared by the first debugLog call. An empty
// text only does this clearing and adds no line.
void QHID_Download::appendLog(const QString &tag, const QString &text)
{
    if (!ui->plainTextEdit_log->toPlainText().contains(tag))
        ui->plainTextEdit_log->clear();
    if (text.isEmpty())
        return;
    writeLogLine(tag, text);
}

// A refusal during a job must not wipe the job's lines, as a new tag would.
void QHID_Download::noteLog(const char *tag, const QString &text)
{
    writeLogLine(tag, text);
}

void QHID_Download::writeLogLine(const QString &tag, const QString &text)
{
    // With the tag "[DWNLD]", the line reads like "[12:03:04.567][DWNLD]>>>text".
    const QString line = QString("[%1]%2>>>%3\r\n").arg(QTime::currentTime().toString("hh:mm:ss.zzz"), tag, text);
    QTextCursor cursor = ui->plainTextEdit_log->textCursor();
    cursor.insertText(line);
    // Moving the cursor to the end and handing it back keeps the next line after this one and
    // scrolls the view to it.
    cursor.movePosition(QTextCursor::End);
    ui->plainTextEdit_log->setTextCursor(cursor);
}

// Step markers from the worker, such as "@eraseFlash@", update jobStep, and a failed job's record
// names that step. Each marker is also logged like any other line.
void QHID_Download::printMsg(QString msg)
{
    const QString step = QHID_Worker::stepOf(msg);
    if (!step.isEmpty())
        jobStep = step;
    appendLog(JobTag, msg);
}

void QHID_Download::debugLog(const QString &text)
{
    appendLog(DebugTag, text);
}

// The box goes away; the log keeps the refusal with its time.
void QHID_Download::refuse(const char *tag, const QString &text)
{
    noteLog(tag, text);
    QMessageBox::warning(this, tr("warning"), text, QMessageBox::Ok);
}

// With a null device the link check is skipped and the refusal is "not connected". checkChip is
// true only for the single OTP accesses; jobs and checks read the chip identifier in chipAnswers
// instead.
bool QHID_Download::mayUseDevice(const QString &operation, const char *tag, bool checkChip)
{
    const LinkRequirement requirement = DownloadChecks::linkRequirement(operation);
    if (device && !requirement.isMetBy(device)) {
        refuse(tag, requirement.refusalText(device, LinkRequirement::Hint::PortMenu));
        return false;
    }
    if (!device || !device->isOpen()) {
        refuse(tag, tr(NotConnectedText));
        return false;
    }
    if (device->isBusy()) {
        refuse(tag, tr(BusyText));
        return false;
    }
    if (checkChip) {
        // checkChipId returns an empty text when the chip answers as expected, and otherwise the
        // reason shown to the user.
        const QString failure = DownloadChecks(device).checkChipId();
        if (!failure.isEmpty()) {
            refuse(tag, failure);
            return false;
        }
    }
    return true;
}

// The caller has already passed mayUseDevice and begun the record. A failed record goes to the
// sink before the warning box opens.
bool QHID_Download::chipAnswers(const char *tag, JobRecord &record)
{
    const QString failure = DownloadChecks(device).checkChipId();
    JobRecordFacts::setDevice(record, *device, failure.isEmpty());
    if (failure.isEmpty())
        return true;
    finishRecord(record, JobRecord::Result::Failed, ChipCheckStep, failure);
    refuse(tag, failure);
    return false;
}

// Flash images are also read only up to OtpImage::MaxImageSize bytes here. The parameters are
// written even when the file cannot be opened, then with no bytes.
void QHID_Download::addImage(JobRecord &record, const QString &path, bool otp)
{
    QFile file(path);
    QByteArray bytes;
    // A file that cannot be read fails the job, whose record then names no image.
    if (file.open(QIODevice::ReadOnly)) {
        bytes = file.read(OtpImage::MaxImageSize);
        JobRecordFacts::setImage(record, path, bytes);
    }
    record.parameters = JobRecordFacts::jsonText(JobRecordFacts::downloadParameters(path, bytes, otp));
}

// The record is taken by value, so finishing it leaves the caller's copy, for example jobRecord,
// untouched. Without a sink the finished record is simply dropped.
void QHID_Download::finishRecord(JobRecord record, JobRecord::Result outcome, const QString &step, const QString &text)
{
    record.finish(outcome, step, text);
    if (recordSink)
        recordSink(record);
}

void QHID_Download::finishCheckRecord(const JobRecord &record, const QString &failure, bool passed,
                                      const QString &resultText)
{
    // A failure at the status read wins over the check's own result text. The failed step is named
    // by the record's job kind.
    if (failure.isEmpty() && passed)
        finishRecord(record, JobRecord::Result::Ok, QString(), QString());
    else
        finishRecord(record, JobRecord::Result::Failed, record.jobKind, failure.isEmpty() ? resultText : failure);
}

bool QHID_Download::confirmOtpWrite(const OtpWriteFacts &facts)
{
    QMessageBox box(QMessageBox::Warning, "warning", facts.question(), QMessageBox::Yes | QMessageBox::Cancel, this);
    box.setObjectName("otpConfirmBox");
    box.button(QMessageBox::Yes)->setText(tr("Write OTP"));
    // Making Cancel both the default and the escape button means Enter and Esc both leave the
    // one-time memory unwritten. Only the relabelled Yes button writes.
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    box.setInformativeText(facts.details());
    return box.exec() == QMessageBox::Yes;
}

bool QHID_Download::confirmOtpImage(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return true;
    // The size of the whole file is passed along with the capped bytes. The question can then
    // reflect a file larger than what would be written.
    OtpWriteFacts facts = OtpWriteFacts::forImage(path, file.read(OtpImage::MaxImageSize), file.size());
    DownloadChecks checks(device);
    // The caller has already marked the device busy, so this blank-state read cannot overlap
    // another action from this page.
    facts.readBlankState(checks);
    return confirmOtpWrite(facts);
}

QString QHID_Download::hexByte(uint8_t value)
{
    // Lower-case hex, padded to two digits: 10 gives "0x0a".
    return QString("0x%1").arg(value, 2, 16, QChar('0'));
}

void QHID_Download::on_QPushButton_downFileSelect_clicked()
{
    // The dialog opens in the folder of the current path, so the last choice stored in the
    // settings decides where browsing starts.
    const QString folder = QFileInfo(ui->QLineEdit_downFile->text()).path();
    const QString path = QFileDialog::getOpenFileName(this, tr("Open download binary file"), folder, FileFilter);
    if (!path.isEmpty())
        ui->QLineEdit_downFile->setText(path);
}

void QHID_Download::on_QPushButton_dumpFileSelect_clicked()
{
    const QString folder = QFileInfo(ui->QLineEdit_dumpFile->text()).path();
    const QString path = QFileDialog::getSaveFileName(this, tr("Save dump binary file"), folder, FileFilter);
    if (!path.isEmpty())
        ui->QLineEdit_dumpFile->setText(path);
}

// There is no dump job: the button stays disabled and its handler only
// keeps the chosen path in the job record.
void QHID_Download::on_pushButton_dump_clicked()
{
    // Only the dump path changes in the shared config; its other fields are published back as they
    // were.
    DownloadJobConfig config = DownloadJobConfig::snapshot();
    config.dumpFilePath = ui->QLineEdit_dumpFile->text();
    DownloadJobConfig::publish(config);
}

// There is no erase job: the flash job erases before it programs.
void QHID_Download::on_pushButton_erase_clicked()
{}

void QHID_Download::on_pushButton_down_clicked()
{
    jobType = DownloadJob;
    // The config is published before any refusal, so the shared settings always reflect the form.
    // The worker takes its copy only in createWorker.
    DownloadJobConfig config =
        DownloadJobConfig::forImage(ui->QLineEdit_downFile->text(), ui->checkBox_otpDownload->isChecked());
    // forImage builds a fresh config, so the dump path chosen earlier is carried over from the
    // previous one.
    config.dumpFilePath = DownloadJobConfig::snapshot().dumpFilePath;
    DownloadJobConfig::publish(config);
    if (!mayUseDevice(config.otpDownload ? OtpDownloadName : FlashDownloadName, JobTag, false))
        return;
    // The record begins only after mayUseDevice, so a refused click leaves no record. A failed
    // chip check still leaves one.
    JobRecord record =
        JobRecordFacts::begin(config.otpDownload ? JobRecordFacts::Otp : JobRecordFacts::Flash, device->linkMode());
    addImage(record, config.downloadFilePath, config.otpDownload);
    if (!chipAnswers(JobTag, record))
        return;

    // Busy is set before the confirmation box opens. While the question waits, this page's other
    // actions are refused as busy.
    device->setBusy(true);
    // A cancelled OTP write is no job and leaves no record.
    if (config.otpDownload && !confirmOtpImage(config.downloadFilePath)) {
        device->setBusy(false);
        noteLog(JobTag, tr("OTP download cancelled; nothing was written."));
        return;
    }
    jobRecord = record;
    jobStep.clear();
    jobDevice = device;
    ui->pushButton_down->setIcon(QIcon(":/image/stop.png"));
    ui->progressBar->show();
    ui->progressBar->setValue(0);
    ui->progressBar->setStyleSheet(RunningStyle);
    // The log is cleared so the new job's lines start on an empty log.
    ui->plainTextEdit_log->clear();

    // Any thread left from an earlier job is ended before the new worker is created.
    stopWorkerThread();
    createWorker();
    // The worker already lives in its own started thread, so these signals are queued. The job
    // runs there while this page's thread keeps handling events.
    if (config.otpDownload)
        emit start_OTP_Download();
    else
        emit start_Download_Work();
}

void QHID_Download::stopWorkerThread()
{
    if (!workerThread)
        return;
    // requestStop is only a flag the worker checks between data blocks or words. quit lets the
    // thread's event loop end once the worker's current slot returns, and wait blocks this thread
    // until then.
    if (worker)
        worker->requestStop();
    workerThread->quit();
    workerThread->wait();
    // Deleted here, after its thread ended, not by deleteLater in that
    // thread: the worker's connections to this page are then undone on the
    // page's own thread.
    delete worker;
    delete workerThread;
    // worker needs no reset: the QPointer turns null by itself once the object is deleted.
    workerThread = nullptr;
}

void QHID_Download::createWorker()
{
    workerThread = new QThread();
    // The worker copies the config now, so publishing a new one later does not change a job
    // already created. It has no parent, which moveToThread requires.
    worker = new QHID_Worker(device, DownloadJobConfig::snapshot());
    connect(worker, &QHID_Worker::message, this, &QHID_Download::printMsg);
    // The worker's progress value goes straight to the bar. The worker has already shifted it by
    // the steps done, so it runs from 0 to 100.
    connect(worker, &QHID_Worker::complete, ui->progressBar, &QProgressBar::setValue);
    connect(this, &QHID_Download::start_Download_Work, worker, &QHID_Worker::doDownloadWork);
    connect(this, &QHID_Download::start_OTP_Download, worker, &QHID_Worker::doOTPDownload);
    // testEnd is the worker's last signal of a job. setTestResult releases the device and finishes
    // the record.
    connect(worker, &QHID_Worker::testEnd, this, &QHID_Download::setTestResult);
    worker->moveToThread(workerThread);
    workerThread->start(QThread::InheritPriority);
}

void QHID_Download::setTestResult(bool ret, QString msg)
{
    QString label = tr("Download");
    // jobType only chooses the word in the result line and which button gets its icon back.
    switch (jobType) {
    case DownloadJob: ui->pushButton_down->setIcon(QIcon(":/image/download2.png")); break;
    case DumpJob:
        label = tr("Upload");
        ui->pushButton_dump->setIcon(QIcon(":/image/upload.png"));
        break;
    case EraseJob:
        label = tr("Erase");
        ui->pushButton_erase->setIcon(QIcon(":/image/erase.png"));
        break;
    default: break;
    }
    if (ret) {
        appendLog(JobTag, QString("%1 successful").arg(label));
        ui->progressBar->setStyleSheet(RunningStyle);
    } else {
        appendLog(JobTag, QString("%1 failed @ ").arg(label) + msg);
        ui->progressBar->setStyleSheet(FailedStyle);
    }
    // Busy is cleared on jobDevice rather than device, since setDevice may have replaced the
    // page's device while the job ran.
    if (jobDevice)
        jobDevice->setBusy(false);
    jobDevice = nullptr;
    if (jobRecord) {
        // A failed record names the step last marked through printMsg, with the worker's failure
        // text.
        finishRecord(*jobRecord, ret ? JobRecord::Result::Ok : JobRecord::Result::Failed, ret ? QString() : jobStep,
                     ret ? QString() : msg);
        jobRecord.reset();
    }
    // The result is the worker's last act: its thread ends with the job
    // instead of idling until the next one or the page's end.
    stopWorkerThread();
}

void QHID_Download::on_checkBox_otpDownload_clicked(bool checked)
{
    // The Debug group is usable only while OTP download is ticked.
    ui->groupBox_debug->setEnabled(checked);
}

void QHID_Download::on_pushButton_crcCheck_clicked()
{
    if (!mayUseDevice(DownloadChecks::CrcCheckName, DebugTag, false))
        return;
    JobRecord record = JobRecordFacts::begin(JobRecordFacts::CrcCheck, device->linkMode());
    if (!chipAnswers(DebugTag, record))
        return;
    device->setBusy(true);
    DownloadChecks::CrcStatus crc;
    const QString failure = DownloadChecks(device).readCrcCheck(&crc);
    // The boxes change only when the status was actually read, even if a failure text came back as
    // well. Fail is the opposite of Pass, so the two are never ticked together.
    if (crc.statusRead) {
        ui->checkBox_crcDone->setChecked(crc.done());
        ui->checkBox_crcPass->setChecked(crc.passed());
        ui->checkBox_crcFail->setChecked(!crc.passed());
    }
    if (!failure.isEmpty()) {
        debugLog(failure);
    } else {
        // The flag text may be empty, and then no line is logged for it.
        const QString flags = DownloadChecks::allValueText(crc.flags);
        if (!flags.isEmpty())
            debugLog(flags);
        debugLog(tr("Read CRC status done."));
    }
    device->setBusy(false);
    // The record is finished after busy is released, so a sink that starts further work does not
    // find the device still held.
    finishCheckRecord(record, failure, crc.ok(), crc.resultText());
}

void QHID_Download::on_pushButton_mbistCheck_clicked()
{
    if (!mayUseDevice(DownloadChecks::MbistCheckName, DebugTag, false))
        return;
    JobRecord record = JobRecordFacts::begin(JobRecordFacts::Mbist, device->linkMode());
    if (!chipAnswers(DebugTag, record))
        return;
    device->setBusy(true);
    DownloadChecks::MbistStatus status;
    const QString failure = DownloadChecks(device).readMbistCheck(&status.bits);
    if (!failure.isEmpty()) {
        debugLog(failure);
    } else {
        // Unlike the CRC boxes, the MBIST boxes stay as they were when the read fails. Fail comes
        // from its own status query, not from the opposite of Pass.
        ui->checkBox_mbistDone->setChecked(status.done());
        ui->checkBox_mbistPass->setChecked(status.passed());
        ui->checkBox_mbistFail->setChecked(status.failed());
        debugLog(tr("Read Mbist status done."));
    }
    device->setBusy(false);
    finishCheckRecord(record, failure, status.ok(), status.resultText());
}

void QHID_Download::on_pushButton_debug_regWrite_clicked()
{
    // Both fields are parsed before the refusals run, and each value is cut to 32 bits for the
    // call. Single accesses leave no job record.
    const int64_t address = DownloadChecks::parseNumber(ui->lineEdit_debug_regAddr->text());
    const int64_t value = DownloadChecks::parseNumber(ui->lineEdit_debug_regVal->text());
    if (!mayUseDevice(DownloadChecks::RegWriteName, DebugTag, false))
        return;
    device->setBusy(true);
    const QString failure = DownloadChecks(device).writeRegister(uint32_t(address), uint32_t(value));
    debugLog(failure.isEmpty() ? tr("Write OK.") : failure);
    device->setBusy(false);
}

void QHID_Download::on_pushButton_debug_regRead_clicked()
{
    const int64_t address = DownloadChecks::parseNumber(ui->lineEdit_debug_regAddr->text());
    if (!mayUseDevice(DownloadChecks::RegReadName, DebugTag, false))
        return;
    device->setBusy(true);
    uint8_t value = 0;
    const QString failure = DownloadChecks(device).readRegister(uint32_t(address), &value);
    if (failure.isEmpty())
        ui->lineEdit_debug_regVal->setText(hexByte(value));
    debugLog(failure.isEmpty() ? tr("Read OK.") : failure);
    device->setBusy(false);
}

void QHID_Download::on_pushButton_debug_otpWrite_clicked()
{
    const int64_t address = DownloadChecks::parseNumber(ui->lineEdit_debug_otpAddr->text());
    const int64_t value = DownloadChecks::parseNumber(ui->lineEdit_debug_otpVal->text());
    // Only the OTP accesses also check the chip identifier before touching the device.
    if (!mayUseDevice(DownloadChecks::OtpWriteName, DebugTag, true))
        return;
    device->setBusy(true);
    // The same DownloadChecks object first reads the blank state shown in the question and then
    // writes the word.
    DownloadChecks checks(device);
    OtpWriteFacts facts = OtpWriteFacts::forWord(uint32_t(address), uint32_t(value));
    facts.readBlankState(checks);
    if (!confirmOtpWrite(facts)) {
        device->setBusy(false);
        noteLog(DebugTag, tr("OTP Write cancelled; nothing was written."));
        return;
    }
    const QString failure = checks.writeOtpWord(uint32_t(address), uint32_t(value));
    debugLog(failure.isEmpty() ? tr("Write OK.") : failure);
    device->setBusy(false);
}

void QHID_Download::on_pushButton_debug_otpRead_clicked()
{
    const int64_t address = DownloadChecks::parseNumber(ui->lineEdit_debug_otpAddr->text());
    if (!mayUseDevice(DownloadChecks::OtpReadName, DebugTag, true))
        return;
    device->setBusy(true);
    uint8_t value = 0;
    // Only one byte is read, and it fills the value field as two hex digits.
    const QString failure = DownloadChecks(device).readOtpByte(uint32_t(address), &value);
    if (failure.isEmpty())
        ui->lineEdit_debug_otpVal->setText(hexByte(value));
    debugLog(failure.isEmpty() ? tr("Read OK.") : failure);
    device->setBusy(false);
}

void QHID_Download::showTips()
{
    // The REG row reaches the bridge adapter's own registers; the same
    // address on a register page is another register, in the chip.
    const QString bridgeSpace =
        tr("REG: a register of the SPI bridge adapter itself (work mode, CRC, MBIST and OTP status),\n"
           "not the target chip's register of the same address (REG_ASST pages show those).");
    // The casts give the initializer list a single element type, since the five widgets are of
    // different classes.
    for (QWidget *widget :
         {static_cast<QWidget *>(ui->label_debug_reg), static_cast<QWidget *>(ui->lineEdit_debug_regAddr),
          static_cast<QWidget *>(ui->lineEdit_debug_regVal), static_cast<QWidget *>(ui->pushButton_debug_regWrite),
          static_cast<QWidget *>(ui->pushButton_debug_regRead)})
        widget->setToolTip(bridgeSpace);
    for (QCheckBox *box : {ui->checkBox_crcDone, ui->checkBox_crcPass, ui->checkBox_crcFail, ui->checkBox_mbistDone,
                           ui->checkBox_mbistPass, ui->checkBox_mbistFail})
        box->setToolTip(tr("Result of the last check (not a setting)"));
}

void QHID_Download::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        // retranslateUi renews only the texts from the form. The tooltips and the link notice are
        // set in code, so they are rebuilt after it.
        ui->retranslateUi(this);
        showTips();
        showLinkNotice();
    }
    QWidget::changeEvent(event);
}
