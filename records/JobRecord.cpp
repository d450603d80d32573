// SPDX-License-Identifier: Apache-2.0
#include "JobRecord.h"

#include "TarnlinkVersion.h"

#include <QCoreApplication>
#include <QSysInfo>
#include <QUuid>

namespace {
// Literal Z with no offset: timeText converts to UTC first and parseTime marks the result UTC, so
// text and value agree.
const char *const TimeFormat = "yyyy-MM-dd'T'HH:mm:ss.zzz'Z'";
} // namespace

// ended starts equal to started, so an unfinished record shows a zero span and durationMs stays 0.
JobRecord JobRecord::begin(const QString &kind)
{
    JobRecord record;
    record.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    record.started = QDateTime::currentDateTimeUtc();
    record.ended = record.started;
    record.station = defaultStation();
    record.program = QCoreApplication::applicationName();
    record.programVersion = QStringLiteral(TARNLINK_VERSION);
    record.jobKind = kind;
    return record;
}

// Duration is measured from started; a begin at 10:00:00.000 and a finish at 10:00:01.250 give
// 1250.
void JobRecord::finish(Result outcome, const QString &step, const QString &text)
{
    ended = QDateTime::currentDateTimeUtc();
    durationMs = started.msecsTo(ended);
    result = outcome;
    failureStep = step;
    failureText = text;
}

void JobRecord::setImage(const QString &name, qint64 size, const QString &sha256, uint32_t crc32)
{
    imageName = name;
    imageSize = size;
    imageSha256 = sha256;
    // Eight zero-padded hex digits: 0x1234 becomes "0x00001234".
    imageCrc32 = QString("0x%1").arg(crc32, 8, 16, QChar('0'));
}

QString JobRecord::defaultStation()
{
    const QString overridden = qEnvironmentVariable("TARNLINK_STATION").trimmed();
    return overridden.isEmpty() ? QSysInfo::machineHostName() : overridden;
}

QString JobRecord::resultName(Result result)
{
    switch (result) {
    case Result::Ok: return QStringLiteral("ok");
    case Result::Failed: return QStringLiteral("failed");
    case Result::Stopped: return QStringLiteral("stopped");
    }
    // Empty for a value outside the enumeration.
    return QString();
}

// Exact, case-sensitive match against resultName; *result is left untouched when nothing matches.
bool JobRecord::parseResult(const QString &text, Result *result)
{
    for (Result candidate : {Result::Ok, Result::Failed, Result::Stopped}) {
        if (text == resultName(candidate)) {
            *result = candidate;
            return true;
        }
    }
    return false;
}

QString JobRecord::timeText(const QDateTime &time)
{
    return time.toUTC().toString(TimeFormat);
}

QDateTime JobRecord::parseTime(const QString &text)
{
    QDateTime time = QDateTime::fromString(text, TimeFormat);
    // fromString reads the clock fields as local time; setTimeSpec relabels the same fields as UTC
    // without shifting them.
    time.setTimeSpec(Qt::UTC);
    return time;
}
