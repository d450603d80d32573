// SPDX-License-Identifier: Apache-2.0
#include "regs/RegListDelegate.h"

#include <QPainter>

namespace {
constexpr int tagGap = 6;
const QColor tagColor(0xB0, 0x50, 0x00);
} // namespace

void RegListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QString tag = index.data(TagRole).toString();
    if (tag.isEmpty()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The name gives way to the tag: it is elided, never drawn under it.
    QStyleOptionViewItem nameOption = option;
    const int width = tagWidth(option, tag);
    nameOption.rect.setRight(option.rect.right() - width);
    QStyledItemDelegate::paint(painter, nameOption, index);

    QStyleOptionViewItem tagOption = option;
    initStyleOption(&tagOption, index);
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    QFont font = option.font;
    font.setItalic(false);
    font.setBold(true);
    painter->setFont(font);
    painter->setPen(selected ? option.palette.color(QPalette::HighlightedText) : tagColor);
    const QRect tagRect(option.rect.right() - width + tagGap, option.rect.top(), width - tagGap, option.rect.height());
    painter->drawText(tagRect, Qt::AlignVCenter | Qt::AlignLeft, tag);
    painter->restore();
}

QSize RegListDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const QString tag = index.data(TagRole).toString();
    if (!tag.isEmpty())
        size.rwidth() += tagWidth(option, tag);
    return size;
}

int RegListDelegate::tagWidth(const QStyleOptionViewItem &option, const QString &tag)
{
    QFont font = option.font;
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(tag) + 2 * tagGap;
}
