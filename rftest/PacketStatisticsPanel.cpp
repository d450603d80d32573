// SPDX-License-Identifier: Apache-2.0
#include "PacketStatisticsPanel.h"

#include <QFormLayout>
#include <QLabel>

PacketStatisticsPanel::PacketStatisticsPanel(QWidget *parent) : QGroupBox(parent)
{
    setTitle(tr("Statistics"));
    auto *layout = new QFormLayout(this);
    layout->setHorizontalSpacing(8);
    layout->setVerticalSpacing(2);
    layout->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    for (const auto &figure : PacketFigures().namedValues()) {
        auto *name = new QLabel(figure.first, this);
        auto *value = new QLabel(this);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Wide enough for long counts, so the panel does not jump as they grow.
        value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("100.000%00")));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setObjectName("label_statistics_" + figure.first.toLower().replace(' ', '_').remove('/'));
        layout->addRow(name, value);
        names << name;
        values << value;
    }
    showFigures(PacketFigures());
}

void PacketStatisticsPanel::showFigures(const PacketFigures &figures)
{
    const auto named = figures.namedValues();
    for (int i = 0; i < named.size() && i < values.size(); ++i)
        values[i]->setText(named[i].second);
}

QString PacketStatisticsPanel::valueText(const QString &name) const
{
    for (int i = 0; i < names.size(); ++i) {
        if (names[i]->text() == name)
            return values[i]->text();
    }
    return QString();
}
