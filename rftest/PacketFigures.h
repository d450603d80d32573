// SPDX-License-Identifier: Apache-2.0
#ifndef PACKETFIGURES_H
#define PACKETFIGURES_H

#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <cstdint>

// The figures of a continuous test at one moment. received = inOrder +
// duplicated + outOfOrder; missing are package numbers skipped and not
// (yet) arrived late.
struct PacketFigures
{
    double elapsedSeconds = 0;
    uint64_t expected = 0; // 0: the test sets no count
    uint64_t received = 0;
    uint64_t inOrder = 0;
    uint64_t duplicated = 0;
    uint64_t outOfOrder = 0;
    uint64_t missing = 0;
    // Since the figures before (the summary: over the whole test).
    double packetsPerSecond = 0;
    double secondsSinceLast = -1; // -1: no packet yet
    bool finished = false;

    // missing / expected, or missing / (received + missing) without a count
    // or past it.
    double perPercent() const;
    // One log line with every figure.
    QString summaryLine() const;
    // Name and value of every figure, in display order.
    QList<QPair<QString, QString>> namedValues() const;
    // Every figure under its member's name, with "perPercent".
    QJsonObject toJson() const;

    static QString percentText(double percent);
    static QString secondsText(double seconds);
};

Q_DECLARE_METATYPE(PacketFigures)

#endif // PACKETFIGURES_H
