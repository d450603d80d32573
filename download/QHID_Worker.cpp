// SPDX-License-Identifier: Apache-2.0
#include "QHID_Worker.h"

#include "DownloadChecks.h"
#include "DownloadLog.h"
#include "DownloadStaging.h"
#include "OtpImage.h"

#include "link/QHID_SPI_Class.h"
#include "link/SpiBridgeProtocol.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <array>

using namespace SpiBridgeProtocol;

namespace {
// The share of the bar given to the data transfer. For a flash job, five step counts bring the
// base to 5, the data moves the bar from 5 up to 95, and success sets it to 100.
constexpr int DataProgressSpan = 90;

// A pause after the erase command before the next step. StartToDataMs is the pause between the
// start report and the first data report.
constexpr unsigned long EraseSettleMs = 200;
constexpr unsigned long StartToDataMs = 4;

// A pause after each OTP word is written. EnableToWordMs is the pause between the OTP enable
// writes and the first word.
constexpr unsigned long WordPauseMs = 2;
constexpr unsigned long EnableToWordMs = 4;

const char *const NoBridgeText = "SPI link not available.";
const char *const StoppedText = "job stopped.";

// Data share of the progress after `done` of `total` units, truncated.
int dataProgress(int done, int total)
{
    // For example, 1 block done of 3 gives int(0.333 × 90) = 30. It is only called inside loops
    // that run at least once, so total is at least 1.
    return int(double(done) / double(total) * DataProgressSpan);
}

QString hex6(uint32_t value)
{
    // Six hex digits with leading zeros, for example 0x23 gives "000023".
    return QString("%1").arg(value, 6, 16, QChar('0'));
}
} // namespace

QHID_Worker::QHID_Worker(QHID_Basic_Class *device, const DownloadJobConfig &config)
    : QObject(nullptr), device(device), config(config)
{}

// The power packets and the firmware query exist only on the SPI link; on
// any other link a job ends before it sends anything.
QHID_SPI_Class *QHID_Worker::bridgeLink() const
{
    // The result is null for a device of any other link class, and also for a null device.
    return qobject_cast<QHID_SPI_Class *>(device);
}

void QHID_Worker::requestStop()
{
    // Checked only before each flash block and each OTP word. Steps outside those loops run to
    // their end.
    stopFlag = true;
}

bool QHID_Worker::stopRequested() const
{
    return stopFlag;
}

void QHID_Worker::advanceProgress()
{
    ++progressBase;
    emit complete(progressBase);
}

QString QHID_Worker::stepOf(const QString &line)
{
    // For example "@eraseFlash@" and "@resetDut" (the last @ is optional) give "eraseFlash" and
    // "resetDut". A line with spaces or dots, such as "Reset target dut.", gives an empty text.
    static const QRegularExpression tag("^@[A-Za-z]\\w*@?$");
    return tag.match(line).hasMatch() ? QString(line).remove('@') : QString();
}

bool QHID_Worker::fail(const QString &text)
{
    // Keeps the text for testEnd and logs it. Returning false lets a step write "return
    // fail(...)", and a later call replaces an earlier text.
    failureText = text;
    emit message(text);
    return false;
}

void QHID_Worker::doDownloadWork()
{
    failureText.clear();
    progressBase = 0;
    // Sets the bar back to 0 at the start of each job.
    emit complete(0);
    if (!bridgeLink()) {
        fail(NoBridgeText);
        emit testEnd(false, failureText);
        return;
    }

    DownloadStaging staging;
    staging.setStagedName(stagingName);
    bool ok = runFlashSteps(staging);
    // Only a success moves the bar to 100; a failure leaves it where the job stopped.
    if (ok) {
        progressBase = 100;
        emit complete(100);
    }
    // The staged copy is removed before the closing power packets, whatever the steps returned.
    staging.remove();
    // The end sequence runs after failed steps too, and it can still turn a success into a
    // failure. It is skipped only when no SPI link exists.
    runFlashEndSequence(&ok);
    qCDebug(lcDownload) << "flash job ended" << ok << failureText;
    emit testEnd(ok, ok ? QString() : failureText);
}

bool QHID_Worker::runFlashSteps(DownloadStaging &staging)
{
    QHID_SPI_Class *bridge = bridgeLink();
    emit message(tr("Check download image file."));
    // stagePadded pads the copy to the block size. The size check below therefore compares the
    // padded length against config.flashSize.
    if (!checkDownloadImageFile(config.downloadFilePath, staging, config.blockSize))
        return fail(tr("check image file fail."));

    // Read once, here: what goes to the chip is what was staged.
    QByteArray image;
    if (!staging.readStaged(&image))
        return fail(tr("Open file %1 failed.").arg(staging.path()));
    const qint64 stagedLength = image.size();
    if (stagedLength > config.flashSize)
        return fail(tr("Image file size over flash size."));

    advanceProgress();
    emit message(tr("Set VCC&VPP status."));
    if (!bridge->setPowerState(PowerStateProgram, config.powerCodeA, config.powerCodeB))
        return fail(tr("set VCC&VPP status fail."));

    advanceProgress();
    emit message(tr("Reset target dut."));
    resetDut();

    advanceProgress();
    emit message(tr("Erase target flash."));
    if (!eraseFlash())
        return fail(tr("erase target flash fail."));

    advanceProgress();
    emit message(tr("Download flash stand by."));
    // The start report carries the padded length, the block size and a zero word.
    if (!setDownloadStart(uint32_t(stagedLength), config.blockSize, 0))
        return fail(tr("download stand by fail."));

    QThread::msleep(StartToDataMs);
    advanceProgress();
    emit message(tr("Start download flash..."));
    if (!writeFlash(image))
        return fail(tr("download flash fail."));

    emit message(tr("Download flash finished."));
    if (!setDownloadFinish())
        return fail(tr("download flash finish fail."));
    return true;
}

// Both packets go out whatever happened before; a failing one turns the
// result into a failure, the later one's text winning.
void QHID_Worker::runFlashEndSequence(bool *ok)
{
    // Never null here, since doDownloadWork returns before this call when there is no SPI link.
    QHID_SPI_Class *bridge = bridgeLink();
    if (!bridge->setPowerResult(*ok, config.powerCodeA, config.powerCodeB)) {
        failureText = "set VCC&VPP idle fail.";
        *ok = false;
    }
    if (!bridge->setPowerState(PowerStateIdle, config.powerCodeA, config.powerCodeB)) {
        failureText = "set VCC&VPP status fail.";
        *ok = false;
    }
}

bool QHID_Worker::checkDownloadImageFile(const QString &path, DownloadStaging &staging, int32_t blockSize)
{
    emit message("@checkDownloadImageFile@");
    const DownloadStaging::Result result = staging.stagePadded(path, blockSize);
    if (result == DownloadStaging::Staged)
        return true;
    // The staging reason is logged before the caller's more general failure text.
    emit message(staging.detailText(result));
    return false;
}

bool QHID_Worker::resetDut()
{
    emit message("@resetDut");
    return true;
}

bool QHID_Worker::eraseFlash()
{
    emit message("@eraseFlash@");
    // The erase is a single operation byte sent as a write packet, followed by EraseSettleMs of
    // waiting.
    const uint8_t operation = EraseFlashOp;
    if (!device->sendCommand(WritePacket, 0, &operation, 0))
        return false;
    QThread::msleep(EraseSettleMs);
    return true;
}

bool QHID_Worker::setDownloadStart(uint32_t length, int32_t blockSize, uint16_t word)
{
    emit message("@setDownloadStart@");
    const auto report = downloadStartReport(length, blockSize, word);
    if (device->writeData(report.data(), int32_t(report.size())))
        return true;
    emit message(tr("write start command fail"));
    return false;
}

bool QHID_Worker::writeFlash(const QByteArray &image)
{
    emit message("@writeFlash@");
    const int length = image.size();
    // Rounds up, so with P bytes per report an image of 2P+1 bytes takes 3 reports, the last one
    // carrying 1 byte. An empty image sends no data and returns true.
    const int blocks = (length + DownloadDataPerReport - 1) / DownloadDataPerReport;
    uint8_t report[1 + DownloadDataPerReport];
    // Byte 0 of every report is the data report identifier. The image bytes follow it, so each
    // write is 1+n bytes.
    report[0] = DownloadDataReport;
    for (int k = 0; k < blocks; ++k) {
        const int offset = k * DownloadDataPerReport;
        // A stop between blocks leaves the flash partly written, and the job then fails with "job
        // stopped.".
        if (stopRequested()) {
            emit message(StoppedText);
            return false;
        }
        const int n = std::min(DownloadDataPerReport, length - offset);
        std::copy_n(image.constData() + offset, n, report + 1);
        if (!device->writeData(report, 1 + n)) {
            emit message(tr("write flash fail @0x%1").arg(uint32_t(offset), 8, 16, QChar('0')));
            return false;
        }
        emit complete(progressBase + dataProgress(k + 1, blocks));
    }
    return true;
}

// The reply only tells that the bridge is done; its bytes mean nothing here.
bool QHID_Worker::setDownloadFinish()
{
    emit message("@setDownloadFinish@");
    uint8_t report[1] = {DownloadFinishReport};
    // transferData both sends the report and waits for the reply, so returning means the bridge
    // has answered.
    if (device->transferData(report, sizeof report))
        return true;
    emit message(tr("write finish command fail"));
    return false;
}

void QHID_Worker::doOTPDownload()
{
    failureText.clear();
    progressBase = 0;
    emit complete(0);
    bool ok = false;
    // Unlike the flash job, the OTP job sends no closing power packets, whether it passes or
    // fails.
    if (!bridgeLink()) {
        fail(NoBridgeText);
    } else {
        DownloadStaging staging;
        staging.setStagedName(stagingName);
        ok = runOtpSteps(staging);
        staging.remove();
    }
    qCDebug(lcDownload) << "OTP job ended" << ok << failureText;
    emit testEnd(ok, ok ? QString() : failureText);
}

bool QHID_Worker::runOtpSteps(DownloadStaging &staging)
{
    emit message(tr("Check SPI FW version..."));
    if (!bridgeLink()->checkFirmwareVersion())
        return fail(tr("check SPI FW version fail."));
    emit message(tr("Check SPI FW version pass."));
    // The step counts go 1 after the firmware check, 2 after the blank check, and 3 and 4 from
    // advanceProgress. The words then move the bar from 4 to 94, and the CRC step brings it to 95
    // before 100.
    ++progressBase;

    emit message(tr("Check chip whether write before..."));
    bool blank = false;
    // A failed blank read counts as "written before". Either way this branch always fails, and its
    // text reports the CRC result of the chip as it is.
    if (!DownloadChecks(device).readOtpBlank(&blank).isEmpty() || !blank) {
        // Never written twice: a programmed chip is only checked.
        if (!device->setWorkMode(1))
            return fail(tr("switch to download mode fail."));
        return fail(checkCrc() ? tr("the chip was written before and CRC check pass.")
                               : tr("the chip was written before but CRC check failed."));
    }
    emit message(tr("Check chip whether write before pass."));
    ++progressBase;

    QByteArray image;
    emit message(tr("Check download image file..."));
    if (!checkDownloadImageFile(config.downloadFilePath, staging, &image))
        return fail(tr("check image file fail."));
    emit message(tr("Check download image file pass."));

    advanceProgress();
    emit message(tr("Set OTP operation enable..."));
    if (!OTPoperateEnable())
        return fail(tr("set OTP operation enable fail."));
    emit message(tr("Set OTP operation enable OK."));

    QThread::msleep(EnableToWordMs);
    advanceProgress();
    emit message(tr("Start download OTP..."));
    if (!downloadOTP(image))
        return fail(tr("download OTP fail."));
    emit message(tr("Download OTP complete."));

    advanceProgress();
    emit message(tr("Start check CRC..."));
    if (!checkCrc())
        return fail(tr("check CRC fail."));
    emit message(tr("Check CRC pass."));
    progressBase = 100;
    emit complete(100);
    return true;
}

// Besides the copy, the image is checked against the OTP layout here, so
// that a refused image leaves the chip untouched.
bool QHID_Worker::checkDownloadImageFile(const QString &path, DownloadStaging &staging, QByteArray *content)
{
    emit message("@checkDownloadImageFile@");
    // The copy is capped at OtpImage::MaxImageSize and, unlike the flash image, is not padded.
    const DownloadStaging::Result result = staging.stageCopy(path, OtpImage::MaxImageSize);
    if (result != DownloadStaging::Staged) {
        emit message(staging.detailText(result));
        return false;
    }
    // Read once, here: what goes to the chip is what was staged.
    if (!staging.readStaged(content)) {
        emit message(tr("Image file can not open."));
        return false;
    }
    // For example, a byte at OtpImage::CrcCoverage or above is refused, and the message shows that
    // bound as four hex digits.
    if (OtpImage(*content).overlapsCrcArea()) {
        emit message(
            tr("Image has data at or above 0x%1, where the CRC goes.").arg(OtpImage::CrcCoverage, 4, 16, QChar('0')));
        return false;
    }
    return true;
}

bool QHID_Worker::OTPoperateEnable()
{
    emit message("@OTPoperateEnable@");
    const std::array<std::pair<uint8_t, uint8_t>, 3> writes{
        {{WorkModeReg, DownloadModeValue}, {OtpKeyReg1, OtpKey1}, {OtpKeyReg2, OtpKey2}}};
    // The writes go in list order: work mode, then the two keys. The first failure stops the loop
    // and leaves the earlier registers already written.
    for (const auto &write : writes) {
        if (!device->writeBridgeReg(write.first, &write.second)) {
            emit message(tr("write status register fail"));
            return false;
        }
    }
    return true;
}

bool QHID_Worker::downloadOTP(const QByteArray &content)
{
    emit message("@downloadOTP@");
    const OtpImage image(content);
    const int words = image.wordCount();
    for (int i = 0; i < words; ++i) {
        // A stop here fails before the CRC is written, so the chip holds part of the words and no
        // CRC.
        if (stopRequested()) {
            emit message(StoppedText);
            return false;
        }
        const uint32_t address = image.wordAddress(i);
        const std::array<uint8_t, 4> data = image.wordData(i);
        // Each word's address is split into a page and a byte: 0x0123 goes to page 0x01, byte
        // 0x23, with 4 data bytes each time.
        if (!device->writePageData(uint16_t(address >> 8), uint8_t(address), data.data(), 4)) {
            emit message(tr("write OTP fail @0x%1,0x%2.").arg(hex6(address >> 8), hex6(address & 0xFF)));
            return false;
        }
        emit complete(progressBase + dataProgress(i + 1, words));
        QThread::msleep(WordPauseMs);
    }

    const std::array<uint8_t, 4> crc = image.crcData();
    // The CRC goes to its fixed place after all the words, and it is written even when the image
    // has no words.
    if (!device->writePageData(OtpImage::CrcPage, OtpImage::CrcByte, crc.data(), 4)) {
        emit message(tr("write CRC fail @0x%1,0x%2.").arg(hex6(OtpImage::CrcPage), hex6(OtpImage::CrcByte)));
        return false;
    }
    // The last word already moved the bar to base+90, so the base follows it. With no words the
    // bar never moved and the base stays.
    if (words > 0)
        progressBase += DataProgressSpan;
    return true;
}

bool QHID_Worker::checkCrc()
{
    emit message("@checkCrc@");
    const uint8_t request = CrcRequest;
    // The request is written and the same status register is read straight back. Only the pass bit
    // of that single read decides the result.
    if (!device->writeBridgeReg(StatusReg, &request)) {
        emit message(tr("write status register fail."));
        return false;
    }
    uint8_t status = 0;
    if (!device->readBridgeReg(StatusReg, &status)) {
        emit message(tr("read status register fail."));
        return false;
    }
    if (status & CrcPassBit)
        return true;
    emit message(tr("check CRC fail."));
    return false;
}
