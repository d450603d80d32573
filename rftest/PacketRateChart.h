// SPDX-License-Identifier: Apache-2.0
#ifndef PACKETRATECHART_H
#define PACKETRATECHART_H

#include "PacketFigures.h"

#include <QString>
#include <QtCharts/QChartView>

namespace QtCharts {
class QLineSeries;
class QValueAxis;
} // namespace QtCharts

// Packets per second and the cumulative packet error rate of the continuous
// test over time. Keeps the last test's curves until the next test starts.
class PacketRateChart : public QtCharts::QChartView
{
    Q_OBJECT
public:
    explicit PacketRateChart(QWidget *parent = nullptr);

    void clear();
    void addFigures(const PacketFigures &figures);
    int pointCount() const;
    // The chart as it is shown, as a PNG file.
    bool savePng(const QString &fileName, QString *failure = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyTexts();

    QtCharts::QLineSeries *rateSeries;
    QtCharts::QLineSeries *perSeries;
    QtCharts::QValueAxis *timeAxis;
    QtCharts::QValueAxis *rateAxis;
    QtCharts::QValueAxis *perAxis;
    double highestRate = 0;
    double highestPer = 0;
};

#endif // PACKETRATECHART_H
