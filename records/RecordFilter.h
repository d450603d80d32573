// SPDX-License-Identifier: Apache-2.0
#ifndef RECORDFILTER_H
#define RECORDFILTER_H

#include <QDateTime>
#include <QString>

// Which records a query wants; an empty field does not filter.
struct RecordFilter
{
    QDateTime since; // started at or after (UTC)
    QString kind;
    QString result; // "ok", "failed", "stopped"
    QString imageSha256;
    int limit = 0; // newest first; 0: all

    // "2026-12-13", "2026-12-13T10:00:00" (UTC unless a zone is given) or a
    // span back from `now`: "30m", "12h", "7d". Invalid on anything else.
    static QDateTime parseSince(const QString &text, const QDateTime &now);
    // 64 hex digits, as an image is named by.
    static bool isSha256(const QString &text);
};

#endif // RECORDFILTER_H
