// SPDX-License-Identifier: Apache-2.0
#ifndef PACKETTIMESERIES_H
#define PACKETTIMESERIES_H

#include "PacketFigures.h"

#include <QByteArray>
#include <QVector>

// The figures of one continuous test as they came in, and its summary once
// it ended; written out as CSV.
class PacketTimeSeries
{
public:
    void clear();
    void append(const PacketFigures &figures);
    void setSummary(const PacketFigures &figures);

    const QVector<PacketFigures> &rows() const { return series; }
    bool hasSummary() const { return summaryFigures.finished; }
    const PacketFigures &summary() const { return summaryFigures; }
    // The summary once there is one, else the figures that came last.
    const PacketFigures &latest() const;
    bool isEmpty() const { return series.isEmpty() && !hasSummary(); }

    // One row per update (time_s, received, missing, packets_per_s,
    // per_percent), then an empty line and the summary as figure,value rows.
    QByteArray toCsv() const;
    static QByteArray csvHeader();
    static QByteArray csvRow(const PacketFigures &figures);

private:
    QVector<PacketFigures> series;
    PacketFigures summaryFigures;
};

#endif // PACKETTIMESERIES_H
