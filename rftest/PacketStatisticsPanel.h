// SPDX-License-Identifier: Apache-2.0
#ifndef PACKETSTATISTICSPANEL_H
#define PACKETSTATISTICSPANEL_H

#include "PacketFigures.h"

#include <QGroupBox>
#include <QVector>

class QLabel;

// The figures of the continuous test, one labelled value a row. Shows the
// last figures it was given until the next test starts.
class PacketStatisticsPanel : public QGroupBox
{
    Q_OBJECT
public:
    explicit PacketStatisticsPanel(QWidget *parent = nullptr);

    void showFigures(const PacketFigures &figures);
    // Value text of the row with that name ("Missing"), for tests and tools.
    QString valueText(const QString &name) const;

protected:
    void changeEvent(QEvent *event) override;

private:
    // The title, the names and the values, in the language installed.
    void applyTexts();

    PacketFigures shownFigures;
    QVector<QLabel *> names;
    QVector<QLabel *> values;
};

#endif // PACKETSTATISTICSPANEL_H
