// SPDX-License-Identifier: Apache-2.0
#include "RecordRow.h"

#include <QSqlQuery>
#include <QVariant>

namespace {
// Must equal the number of names in columns() and of values in values(); placeholders() is built
// from it.
constexpr int ColumnCount = 22;

QVariant textOrNull(const QString &text)
{
    // A null variant of type String binds as SQL NULL, so an empty optional text is stored as
    // NULL, not as an empty string.
    return text.isEmpty() ? QVariant(QVariant::String) : QVariant(text);
}
} // namespace

QString RecordRow::columns()
{
    return "id, started_utc, ended_utc, station, program, program_version, link_kind, link_path, "
           "adapter_serial, adapter_firmware, chip_id, job_kind, parameters, image_name, "
           "image_size, image_sha256, image_crc32, result, failure_step, failure_text, "
           "duration_ms, rf_figures";
}

QString RecordRow::placeholders()
{
    // 21 copies of "?, " and a last "?", one per column.
    return QString("?, ").repeated(ColumnCount - 1) + "?";
}

QVariantList RecordRow::values(const JobRecord &record)
{
    // Bound in columns() order; the columns declared NOT NULL get their text as it is, even when
    // empty, the rest go through textOrNull, and a negative image size becomes a NULL integer.
    return {record.id,
            JobRecord::timeText(record.started),
            JobRecord::timeText(record.ended),
            record.station,
            record.program,
            record.programVersion,
            textOrNull(record.linkKind),
            textOrNull(record.linkPath),
            textOrNull(record.adapterSerial),
            textOrNull(record.adapterFirmware),
            textOrNull(record.chipId),
            record.jobKind,
            textOrNull(record.parameters),
            textOrNull(record.imageName),
            record.imageSize < 0 ? QVariant(QVariant::LongLong) : QVariant(record.imageSize),
            textOrNull(record.imageSha256),
            textOrNull(record.imageCrc32),
            JobRecord::resultName(record.result),
            textOrNull(record.failureStep),
            textOrNull(record.failureText),
            record.durationMs,
            textOrNull(record.rfFigures)};
}

JobRecord RecordRow::fromQuery(const QSqlQuery &query)
{
    JobRecord record;
    int column = 0;
    // Each call reads the next column, so the order of the lines below is the column order; moving
    // one shifts every field after it.
    const auto next = [&query, &column] { return query.value(column++); };
    record.id = next().toString();
    record.started = JobRecord::parseTime(next().toString());
    record.ended = JobRecord::parseTime(next().toString());
    record.station = next().toString();
    record.program = next().toString();
    record.programVersion = next().toString();
    // A NULL text column reads as an empty string, the same value textOrNull turned into NULL.
    record.linkKind = next().toString();
    record.linkPath = next().toString();
    record.adapterSerial = next().toString();
    record.adapterFirmware = next().toString();
    record.chipId = next().toString();
    record.jobKind = next().toString();
    record.parameters = next().toString();
    record.imageName = next().toString();
    const QVariant size = next();
    // A NULL size reads back as -1, the mark values() turned into NULL, so a record without an
    // image survives the round trip.
    record.imageSize = size.isNull() ? -1 : size.toLongLong();
    record.imageSha256 = next().toString();
    record.imageCrc32 = next().toString();
    JobRecord::parseResult(next().toString(), &record.result);
    record.failureStep = next().toString();
    record.failureText = next().toString();
    record.durationMs = next().toLongLong();
    record.rfFigures = next().toString();
    return record;
}
