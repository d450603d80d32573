// SPDX-License-Identifier: Apache-2.0
#include "PacketStatisticsPanel.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>

PacketStatisticsPanel::PacketStatisticsPanel(QWidget *parent) : QGroupBox(parent)
{
    // As wide as its figures; the plot beside it takes the rest.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    auto *layout = new QGridLayout(this);
    layout->setHorizontalSpacing(8);
    layout->setVerticalSpacing(2);
    // Default figures serve only for the names and the number of rows.
    const auto figures = PacketFigures().namedValues();
    // Two columns of name and value, so that the panel stays low.
    const int rows = (figures.size() + 1) / 2;
    for (int i = 0; i < figures.size(); ++i) {
        auto *name = new QLabel(figures[i].first, this);
        auto *value = new QLabel(this);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Wide enough for long counts, so the panel does not jump as they grow.
        value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("100.000%")));
        // The object name comes from the name in the language active at construction: lower case,
        // spaces turned to underscores, slashes dropped.
        value->setObjectName("label_statistics_" + figures[i].first.toLower().replace(' ', '_').remove('/'));
        // The integer division runs before the multiplication; with 6 rows, i = 7 lands at column
        // 2, row 1.
        const int column = i / rows * 2;
        layout->addWidget(name, i % rows, column);
        layout->addWidget(value, i % rows, column + 1);
        names << name;
        values << value;
    }
    // A stretching empty row below the figures keeps them at the top.
    layout->setRowStretch(rows, 1);
    applyTexts();
}

void PacketStatisticsPanel::showFigures(const PacketFigures &figures)
{
    // Kept so that applyTexts can show the same values again after a language change.
    shownFigures = figures;
    const auto named = figures.namedValues();
    // Values are paired with labels by index, which relies on namedValues keeping the same order
    // as at construction; the bound guards against a count that differs.
    for (int i = 0; i < named.size() && i < values.size(); ++i)
        values[i]->setText(named[i].second);
}

void PacketStatisticsPanel::applyTexts()
{
    setTitle(tr("Statistics"));
    const auto named = shownFigures.namedValues();
    for (int i = 0; i < named.size() && i < names.size(); ++i)
        names[i]->setText(named[i].first);
    showFigures(shownFigures);
}

void PacketStatisticsPanel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        applyTexts();
    QGroupBox::changeEvent(event);
}

// Compares against the label text as shown, so after a language change the translated name must be
// given; the first match wins, and no match gives an empty string.
QString PacketStatisticsPanel::valueText(const QString &name) const
{
    for (int i = 0; i < names.size(); ++i) {
        if (names[i]->text() == name)
            return values[i]->text();
    }
    return QString();
}
