// SPDX-License-Identifier: Apache-2.0
#include "JobRecordFacts.h"

#include "download/DownloadJobConfig.h"
#include "download/ImageDigest.h"
#include "download/OtpImage.h"
#include "link/AdapterScan.h"
#include "link/QHID_Basic_Class.h"
#include "link/QUART_Class.h"

#include <QFileInfo>
#include <QJsonDocument>

// Empty for a mode not listed.
QString JobRecordFacts::linkName(LinkMode link)
{
    switch (link) {
    case LinkMode::UsbAdapter: return "usb";
    case LinkMode::SpiBridge: return "spi";
    case LinkMode::SerialPort: return "uart";
    }
    return QString();
}

JobRecord JobRecordFacts::begin(const QString &kind, LinkMode link)
{
    JobRecord record = JobRecord::begin(kind);
    record.linkKind = linkName(link);
    return record;
}

void JobRecordFacts::setChip(JobRecord &record, bool chipChecked)
{
    // ChipId goes in as four zero-padded hex digits, e.g. 0x12 would give "0x0012"; without a
    // passed check chipId stays as it was.
    if (chipChecked)
        record.chipId = QString("0x%1").arg(QHID_Basic_Class::ChipId, 4, 16, QChar('0'));
}

void JobRecordFacts::setAdapter(JobRecord &record, LinkMode link, const QString &path, bool chipChecked)
{
    AdapterEntry entry;
    // An empty path means the first adapter of this kind the scan finds; any other path must
    // resolve to a listed adapter.
    const bool found = path.isEmpty() ? !AdapterScan::ofKind(link).isEmpty() : AdapterScan::resolve(link, path, &entry);
    if (path.isEmpty() && found)
        entry = AdapterScan::ofKind(link).first();
    // When no adapter is found the given path is kept as it stands and no serial is set, so the
    // record still shows what was asked for.
    record.linkPath = found ? entry.path : path;
    if (found)
        record.adapterSerial = entry.serialNumber;
    setChip(record, chipChecked);
}

void JobRecordFacts::setDevice(JobRecord &record, const QHID_Basic_Class &device, bool chipChecked)
{
    record.linkKind = linkName(device.linkMode());
    // A serial link has no adapter to scan for; its port name is its path.
    if (const auto *serial = qobject_cast<const QUART_Class *>(&device)) {
        record.linkPath = serial->portName();
        setChip(record, chipChecked);
        return;
    }
    setAdapter(record, device.linkMode(), QString::fromStdString(device.chosenAdapterPath()), chipChecked);
}

void JobRecordFacts::setImage(JobRecord &record, const QString &path, const QByteArray &bytes)
{
    const ImageDigest digest = ImageDigest::of(bytes);
    record.setImage(QFileInfo(path).fileName(), bytes.size(), digest.sha256, digest.crc32);
}

QJsonObject JobRecordFacts::downloadParameters(const QString &path, const QByteArray &bytes, bool otp)
{
    // The image is recorded by absolute path, while setImage keeps only the file name.
    QJsonObject parameters{{"image", QFileInfo(path).absoluteFilePath()}};
    // An OTP job records the CRC that OtpImage computes for the image; a flash job records
    // DownloadJobConfig's default block and flash sizes instead.
    if (otp) {
        parameters.insert("otpCrc32", QString("0x%1").arg(OtpImage(bytes).crc(), 8, 16, QChar('0')));
    } else {
        parameters.insert("blockSize", DownloadJobConfig::DefaultBlockSize);
        parameters.insert("flashSize", DownloadJobConfig::DefaultFlashSize);
    }
    return parameters;
}

QString JobRecordFacts::jsonText(const QJsonObject &object)
{
    // Compact, single-line JSON text for the record's JSON text fields.
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}
