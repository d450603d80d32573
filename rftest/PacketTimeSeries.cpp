// SPDX-License-Identifier: Apache-2.0
#include "PacketTimeSeries.h"

void PacketTimeSeries::clear()
{
    series.clear();
    // Default figures have finished unset, so hasSummary turns false again.
    summaryFigures = PacketFigures();
}

void PacketTimeSeries::append(const PacketFigures &figures)
{
    series.append(figures);
}

void PacketTimeSeries::setSummary(const PacketFigures &figures)
{
    summaryFigures = figures;
    // finished is forced on, so hasSummary holds whatever the caller passed.
    summaryFigures.finished = true;
}

const PacketFigures &PacketTimeSeries::latest() const
{
    // The summary wins; with no rows and no summary the default figures are returned.
    return hasSummary() || series.isEmpty() ? summaryFigures : series.last();
}

QByteArray PacketTimeSeries::csvHeader()
{
    // Columns in the order csvRow writes them, with CRLF line ends.
    return "time_s,received,missing,packets_per_s,per_percent\r\n";
}

QByteArray PacketTimeSeries::csvRow(const PacketFigures &f)
{
    // Fixed decimals: 3 for seconds and percent, 1 for the rate; 1.5 s, 150 received, none
    // missing, 100 per second and 0% PER give "1.500,150,0,100.0,0.000".
    return QByteArray::number(f.elapsedSeconds, 'f', 3) + ',' + QByteArray::number(qulonglong(f.received)) + ','
           + QByteArray::number(qulonglong(f.missing)) + ',' + QByteArray::number(f.packetsPerSecond, 'f', 1) + ','
           + QByteArray::number(f.perPercent(), 'f', 3) + "\r\n";
}

namespace {
QByteArray summaryRows(const PacketFigures &f)
{
    // Fixed order of the summary rows; since_last_s stays empty when no packet ever arrived (a
    // negative value).
    const QPair<const char *, QByteArray> rows[] = {
        {"expected", QByteArray::number(qulonglong(f.expected))},
        {"received", QByteArray::number(qulonglong(f.received))},
        {"in_order", QByteArray::number(qulonglong(f.inOrder))},
        {"duplicated", QByteArray::number(qulonglong(f.duplicated))},
        {"out_of_order", QByteArray::number(qulonglong(f.outOfOrder))},
        {"missing", QByteArray::number(qulonglong(f.missing))},
        {"per_percent", QByteArray::number(f.perPercent(), 'f', 3)},
        {"elapsed_s", QByteArray::number(f.elapsedSeconds, 'f', 3)},
        {"packets_per_s", QByteArray::number(f.packetsPerSecond, 'f', 1)},
        {"since_last_s", f.secondsSinceLast < 0 ? QByteArray() : QByteArray::number(f.secondsSinceLast, 'f', 3)},
    };
    QByteArray text = "figure,value\r\n";
    for (const auto &row : rows)
        text += QByteArray(row.first) + ',' + row.second + "\r\n";
    return text;
}
} // namespace

QByteArray PacketTimeSeries::toCsv() const
{
    QByteArray text = csvHeader();
    for (const PacketFigures &f : series)
        text += csvRow(f);
    if (hasSummary())
        text += "\r\n" + summaryRows(summaryFigures);
    return text;
}
