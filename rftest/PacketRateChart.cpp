// SPDX-License-Identifier: Apache-2.0
#include "PacketRateChart.h"

#include "files/SafeFileWriter.h"

#include <QEvent>
#include <QBuffer>
#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

using namespace QtCharts;

namespace {
constexpr double ShortestTimeSpan = 10.0; // seconds shown before the test is that long
constexpr double LowestPerSpan = 1.0;     // percent
constexpr double LowestRateSpan = 10.0;   // packets per second

// The legend names the two value axes; their titles would leave the
// labels too little room on a small plot.
QValueAxis *makeAxis(const QString &title, const char *format)
{
    auto *axis = new QValueAxis;
    axis->setTitleText(title);
    axis->setLabelFormat(format);
    axis->setTickCount(3);
    return axis;
}
} // namespace

// The chart goes to the view's constructor: a view made without one makes
// a chart of its own, which setChart() would release but never delete.
PacketRateChart::PacketRateChart(QWidget *parent)
    : QChartView(new QChart, parent), rateSeries(new QLineSeries), perSeries(new QLineSeries),
      timeAxis(makeAxis(QString(), "%.0f")), rateAxis(makeAxis(QString(), "%.0f")), perAxis(makeAxis(QString(), "%.1f"))
{
    QChart *chart = this->chart();
    chart->setMargins(QMargins(2, 2, 2, 2));
    chart->legend()->setAlignment(Qt::AlignTop);
    applyTexts();
    chart->addSeries(rateSeries);
    chart->addSeries(perSeries);
    chart->addAxis(timeAxis, Qt::AlignBottom);
    chart->addAxis(rateAxis, Qt::AlignLeft);
    chart->addAxis(perAxis, Qt::AlignRight);
    rateSeries->attachAxis(timeAxis);
    rateSeries->attachAxis(rateAxis);
    perSeries->attachAxis(timeAxis);
    perSeries->attachAxis(perAxis);
    setRenderHint(QPainter::Antialiasing);
    clear();
}

void PacketRateChart::applyTexts()
{
    timeAxis->setTitleText(tr("s"));
    rateSeries->setName(tr("packets/s"));
    perSeries->setName(tr("PER %"));
}

void PacketRateChart::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        applyTexts();
    QChartView::changeEvent(event);
}

void PacketRateChart::clear()
{
    rateSeries->clear();
    perSeries->clear();
    highestRate = 0;
    highestPer = 0;
    timeAxis->setRange(0, ShortestTimeSpan);
    rateAxis->setRange(0, LowestRateSpan);
    perAxis->setRange(0, LowestPerSpan);
}

void PacketRateChart::addFigures(const PacketFigures &f)
{
    rateSeries->append(f.elapsedSeconds, f.packetsPerSecond);
    perSeries->append(f.elapsedSeconds, f.perPercent());
    highestRate = qMax(highestRate, f.packetsPerSecond);
    highestPer = qMax(highestPer, f.perPercent());
    timeAxis->setRange(0, qMax(ShortestTimeSpan, f.elapsedSeconds));
    rateAxis->setRange(0, qMax(LowestRateSpan, highestRate * 1.1));
    rateAxis->applyNiceNumbers();
    perAxis->setRange(0, qMax(LowestPerSpan, qMin(100.0, highestPer * 1.1)));
    perAxis->applyNiceNumbers();
}

int PacketRateChart::pointCount() const
{
    return rateSeries->count();
}

bool PacketRateChart::savePng(const QString &fileName, QString *failure)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!grab().save(&buffer, "PNG")) {
        if (failure)
            *failure = tr("the chart could not be drawn");
        return false;
    }
    return SafeFileWriter::writeFile(fileName, png, failure);
}
