// SPDX-License-Identifier: Apache-2.0
#include "RecordFormat.h"

#include <QJsonDocument>

namespace {
// Empty gives JSON null; text that parses as a JSON object is embedded as that object; an array, a
// scalar or broken JSON stays a plain string.
QJsonValue jsonText(const QString &text)
{
    if (text.isEmpty())
        return QJsonValue();
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    return document.isObject() ? QJsonValue(document.object()) : QJsonValue(text);
}
} // namespace

const QStringList &RecordFormat::fieldNames()
{
    // values() and json() pair these names with values by index, so both lists keep the same 22
    // entries in the same order.
    static const QStringList names{
        "id",           "started_utc",  "ended_utc",      "station",          "program",     "program_version",
        "link_kind",    "link_path",    "adapter_serial", "adapter_firmware", "chip_id",     "job_kind",
        "parameters",   "image_name",   "image_size",     "image_sha256",     "image_crc32", "result",
        "failure_step", "failure_text", "duration_ms",    "rf_figures"};
    return names;
}

QStringList RecordFormat::values(const JobRecord &record)
{
    // Every field as text, in fieldNames() order; a negative image size, meaning none, becomes
    // empty.
    return {record.id,
            JobRecord::timeText(record.started),
            JobRecord::timeText(record.ended),
            record.station,
            record.program,
            record.programVersion,
            record.linkKind,
            record.linkPath,
            record.adapterSerial,
            record.adapterFirmware,
            record.chipId,
            record.jobKind,
            record.parameters,
            record.imageName,
            record.imageSize < 0 ? QString() : QString::number(record.imageSize),
            record.imageSha256,
            record.imageCrc32,
            JobRecord::resultName(record.result),
            record.failureStep,
            record.failureText,
            QString::number(record.durationMs),
            record.rfFigures};
}

QString RecordFormat::csvField(const QString &value)
{
    // Quoted only when it holds a quote, comma, CR or LF; inner quotes are doubled, so a"b becomes
    // "a""b".
    if (!value.contains(QRegExp("[\",\r\n]")))
        return value;
    return '"' + QString(value).replace("\"", "\"\"") + '"';
}

QByteArray RecordFormat::csv(const QVector<JobRecord> &records)
{
    // The header always comes, so an empty list still gives one line.
    QString text = fieldNames().join(QChar(',')) + "\n";
    for (const JobRecord &record : records) {
        QStringList fields;
        for (const QString &value : values(record))
            fields << csvField(value);
        text += fields.join(QChar(',')) + "\n";
    }
    return text.toUtf8();
}

QJsonObject RecordFormat::json(const JobRecord &record)
{
    const QStringList names = fieldNames();
    const QStringList texts = values(record);
    QJsonObject object;
    // Every field first as a string, empty ones as null; the inserts below replace four of these
    // keys with typed values.
    for (int i = 0; i < names.size(); ++i)
        object.insert(names[i], texts[i].isEmpty() ? QJsonValue() : QJsonValue(texts[i]));
    object.insert("parameters", jsonText(record.parameters));
    object.insert("rf_figures", jsonText(record.rfFigures));
    object.insert("image_size", record.imageSize < 0 ? QJsonValue() : QJsonValue(record.imageSize));
    // Inserted with no empty check, so a zero duration is 0, not null.
    object.insert("duration_ms", record.durationMs);
    return object;
}

QString RecordFormat::textLine(const JobRecord &record)
{
    // The first arg() fills %1 to %4, the second %5 with the duration.
    QString line = QString("%1  %2  %3  %4  %5 ms")
                       .arg(JobRecord::timeText(record.started), record.jobKind, JobRecord::resultName(record.result),
                            record.station)
                       .arg(record.durationMs);
    if (!record.linkPath.isEmpty())
        line += "  " + record.linkPath;
    if (record.imageSize >= 0)
        line += QString("  %1 (%2 bytes, sha256 %3, crc %4)")
                    .arg(record.imageName)
                    .arg(record.imageSize)
                    .arg(record.imageSha256.left(16), record.imageCrc32);
    if (record.result != JobRecord::Result::Ok)
        line += QString("  at %1: %2").arg(record.failureStep.isEmpty() ? "-" : record.failureStep, record.failureText);
    return line + "  id " + record.id;
}
