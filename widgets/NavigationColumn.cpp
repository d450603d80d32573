// SPDX-License-Identifier: Apache-2.0
#include "widgets/NavigationColumn.h"
#include "widgets/IconHelper.h"

#include <QFontMetrics>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariant>

namespace {
// Font Awesome code points, one per page in column order.
const QList<int> PageIcons = {0xF233, 0xF143, 0xF019};
// The panel's look: icon box, the border of the checked button on the left,
// and the colours of the normal and the checked (or hovered) button.
constexpr int NavIconSize = 25;
constexpr int NavIconWidth = 45;
constexpr int NavIconHeight = 30;
constexpr int NavBorderWidth = 5;
constexpr int NavMinimumWidth = 100;
const char *const StyleType = "left";
const char *const BorderColor = "#00BB9E";
const char *const NormalBackground = "#DEF0FE";
const char *const DarkBackground = "#EAF7FF";
const char *const NormalText = "#386487";
const char *const DarkText = "#386487";
constexpr int ButtonPointSize = 10;
} // namespace

NavigationColumn::NavigationColumn(QWidget *parent) : QWidget(parent)
{
    // The style sheet picks the column by this property.
    setProperty("flag", StyleType);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    buttons = {addButton("toolButton_reg", "REG_ASST"), addButton("toolButton_rf", "RF_TEST"),
               addButton("toolButton_dl", "DOWNLOAD")};
    for (QToolButton *btn : qAsConst(buttons))
        layout->addWidget(btn);
    layout->addStretch(1);
}

QToolButton *NavigationColumn::addButton(const char *objectName, const char *text)
{
    auto *btn = new QToolButton(this);
    btn->setObjectName(objectName);
    btn->setText(text);
    btn->setMinimumWidth(NavMinimumWidth);
    QFont font;
    font.setPointSize(ButtonPointSize);
    font.setBold(true);
    btn->setFont(font);
    btn->setCheckable(true);
    btn->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    connect(btn, &QToolButton::clicked, this, [this, btn] {
        const Page page = Page(buttons.indexOf(btn));
        markCurrent(page);
        emit pageChosen(page);
    });
    return btn;
}

QToolButton *NavigationColumn::button(Page page) const
{
    return buttons.at(int(page));
}

void NavigationColumn::offer(const QList<Page> &pages)
{
    offered.clear();
    QList<int> icons;
    for (Page page : pages) {
        offered.append(button(page));
        icons.append(PageIcons.at(int(page)));
    }
    for (QToolButton *btn : qAsConst(buttons))
        btn->setVisible(offered.contains(btn));
    IconHelper::instance()->setStyle(this, offered, icons, NavIconSize, NavIconWidth, NavIconHeight, StyleType,
                                     NavBorderWidth, BorderColor, NormalBackground, DarkBackground, NormalText,
                                     DarkText);
    fitToTexts();
}

void NavigationColumn::markCurrent(Page page)
{
    QToolButton *current = button(page);
    // A button no longer offered keeps no check to come back with.
    for (QToolButton *btn : qAsConst(buttons)) {
        if (!offered.contains(btn))
            btn->setChecked(false);
    }
    for (QToolButton *btn : qAsConst(offered)) {
        const bool isCurrent = btn == current;
        btn->setChecked(isCurrent);
        btn->setIcon(QIcon(IconHelper::instance()->getPixmap(btn, !isCurrent)));
    }
}

// Room for the widest button text and for icon over text in the checked
// look, whose border and padding take the most room, in whatever font the
// system gives.
void NavigationColumn::fitToTexts()
{
    // Checked: border and padding on the left, double padding on the other sides.
    const int frameWidth = NavBorderWidth + NavBorderWidth + 2 * NavBorderWidth;
    const int frameHeight = 2 * 2 * NavBorderWidth;
    // The tool button's own gaps: a space either side of its text, 4 pixels
    // under the icon; a style sheet adds 3 more pixels each way.
    constexpr int IconTextGap = 4;
    constexpr int StyleSheetExtra = 3;
    int width = NavMinimumWidth;
    int height = 0;
    for (QToolButton *btn : qAsConst(buttons)) {
        const QFontMetrics metrics(btn->font());
        const int text = metrics.horizontalAdvance(btn->text()) + 2 * metrics.horizontalAdvance(' ');
        width = qMax(width, qMax(text, NavIconWidth) + frameWidth + StyleSheetExtra);
        height = qMax(height, NavIconHeight + IconTextGap + metrics.height() + frameHeight + StyleSheetExtra);
    }
    for (QToolButton *btn : qAsConst(buttons))
        btn->setMinimumSize(width, height);
    setFixedWidth(width);
}
