// SPDX-License-Identifier: Apache-2.0
#include "RecordFilter.h"

#include <QRegularExpression>

QDateTime RecordFilter::parseSince(const QString &text, const QDateTime &now)
{
    // One to six digits and one unit letter, nothing else: "30m" gives `now` in UTC minus 1800
    // seconds; "90s" or "1w" fall through to the ISO parse and come back invalid.
    static const QRegularExpression span("^(\\d{1,6})([mhd])$");
    const QRegularExpressionMatch match = span.match(text.trimmed());
    if (match.hasMatch()) {
        const qint64 count = match.captured(1).toLongLong();
        const QChar unit = match.captured(2).at(0);
        const qint64 seconds = unit == 'm' ? 60 : unit == 'h' ? 3600 : 86400;
        return now.toUTC().addSecs(-count * seconds);
    }
    // Any ISO form Qt reads, with or without milliseconds; an unreadable text is returned invalid
    // as it is.
    QDateTime time = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    if (!time.isValid())
        return time;
    // A time without a zone is taken as UTC, as the records keep it.
    if (time.timeSpec() == Qt::LocalTime)
        time.setTimeSpec(Qt::UTC);
    return time.toUTC();
}

bool RecordFilter::isSha256(const QString &text)
{
    // Either case of hex passes; the text is not trimmed, so blanks around it fail.
    static const QRegularExpression sha256("^[0-9a-fA-F]{64}$");
    return sha256.match(text).hasMatch();
}
