// SPDX-License-Identifier: Apache-2.0
#include "PacketFigures.h"

#include <QCoreApplication>

namespace {
// PacketFigures is a plain struct with no tr() of its own, so texts are translated under this
// context name.
QString tr(const char *text)
{
    return QCoreApplication::translate("PacketFigures", text);
}
} // namespace

double PacketFigures::perPercent() const
{
    // A test that runs past its count (an adapter that keeps sending) is
    // rated on what came, so the rate stays within 100 %.
    const uint64_t seen = received + missing;
    // Expected 100 with 90 received and 5 missing gives 5 %; 150 received and 10 missing past that
    // count gives 10 / 160 = 6.25 %.
    const double base = double(expected > 0 ? qMax(expected, seen) : seen);
    // With no count and nothing seen the base is 0 and the rate is 0.
    return base > 0 ? double(missing) / base * 100.0 : 0.0;
}

QString PacketFigures::percentText(double percent)
{
    // Three decimals with no space: 0.05 becomes "0.050%".
    return QString::number(percent, 'f', 3) + '%';
}

QString PacketFigures::secondsText(double seconds)
{
    // The -1 of no packet yet, or any negative, shows as "-"; 12 shows as "12.0 s".
    return seconds < 0 ? QStringLiteral("-") : QString::number(seconds, 'f', 1) + " s";
}

QList<QPair<QString, QString>> PacketFigures::namedValues() const
{
    // Display order is this list's order; summaryLine follows it too.
    return {
        {tr("Expected"), expected > 0 ? QString::number(expected) : tr("not set")},
        {tr("Received"), QString::number(received)},
        {tr("In order"), QString::number(inOrder)},
        {tr("Duplicated"), QString::number(duplicated)},
        {tr("Out of order"), QString::number(outOfOrder)},
        {tr("Missing"), QString::number(missing)},
        {tr("PER"), percentText(perPercent())},
        {tr("Elapsed"), secondsText(elapsedSeconds)},
        {tr("Packets/s"), QString::number(packetsPerSecond, 'f', 1)},
        {tr("Since last"), secondsText(secondsSinceLast)},
    };
}

QString PacketFigures::summaryLine() const
{
    QStringList parts;
    for (const auto &figure : namedValues())
        parts << figure.first + " " + figure.second;
    return tr("Continuous test summary: %1.").arg(parts.join(", "));
}

QJsonObject PacketFigures::toJson() const
{
    // Raw values, unlike namedValues: an unset count stays 0 and no packet yet stays -1.
    return {{"expected", qint64(expected)},         {"received", qint64(received)},
            {"inOrder", qint64(inOrder)},           {"duplicated", qint64(duplicated)},
            {"outOfOrder", qint64(outOfOrder)},     {"missing", qint64(missing)},
            {"perPercent", perPercent()},           {"elapsedSeconds", elapsedSeconds},
            {"packetsPerSecond", packetsPerSecond}, {"secondsSinceLast", secondsSinceLast}};
}
