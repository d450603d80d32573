// SPDX-License-Identifier: Apache-2.0
#include "regs/RegListDelegate.h"

#include <QApplication>
#include <QPainter>

namespace {
// tagGap is the padding on each side of a tag and of the address.
constexpr int tagGap = 6;
const QColor tagColor(0xB0, 0x50, 0x00);
const QColor addressColor(0x60, 0x60, 0x60);
const QColor diffColor(0x1F, 0x4E, 0xC8);
// Width in pixels of the left stripe that marks a row with a diff text.
constexpr int stripeWidth = 3;
} // namespace

void RegListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QString tag = index.data(TagRole).toString();
    const QString address = index.data(AddressRole).toString();
    const QString diff = index.data(DiffRole).toString();
    // Rows with no address, tag or diff are painted the standard way.
    if (tag.isEmpty() && address.isEmpty() && diff.isEmpty()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const bool selected = option.state & QStyle::State_Selected;
    // The row's background first, then address, name and tag in their columns.
    QStyleOptionViewItem row = option;
    // initStyleOption() fills in the row's state, so the background matches a standard row's.
    initStyleOption(&row, index);
    QStyle *style = row.widget ? row.widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &row, painter, row.widget);

    // The name gives way to the address and the tags: it is elided, never drawn under them.
    QStyleOptionViewItem nameOption = option;
    // Layout from left to right: address, name, diff tag, tag. The tag sits at the right edge.
    const int addressSpace = addressWidth(option, address);
    const int tagSpace = tag.isEmpty() ? 0 : tagWidth(option, tag);
    const int diffSpace = diff.isEmpty() ? 0 : tagWidth(option, diff);
    nameOption.rect.setLeft(option.rect.left() + addressSpace);
    nameOption.rect.setRight(option.rect.right() - tagSpace - diffSpace);
    // The standard paint in the narrowed rect elides the name to fit.
    QStyledItemDelegate::paint(painter, nameOption, index);

    // The painter is saved and restored so the font and pen set below stay inside this row.
    painter->save();
    const QColor highlighted = option.palette.color(QPalette::HighlightedText);
    if (!address.isEmpty()) {
        painter->setFont(addressFont(option));
        painter->setPen(selected ? highlighted : addressColor);
        // The text starts tagGap in and runs addressSpace - tagGap wide, which leaves one gap
        // before the name.
        const QRect addressRect(option.rect.left() + tagGap, option.rect.top(), addressSpace - tagGap,
                                option.rect.height());
        painter->drawText(addressRect, Qt::AlignVCenter | Qt::AlignLeft, address);
    }
    if (!tag.isEmpty())
        drawTag(painter, option, tag, option.rect.right(), selected ? highlighted : tagColor);
    if (!diff.isEmpty()) {
        // The diff tag ends where the tag's space begins, so the two never overlap.
        drawTag(painter, option, diff, option.rect.right() - tagSpace, selected ? highlighted : diffColor);
        // The stripe keeps diffColor even on a selected row.
        painter->fillRect(QRect(option.rect.left(), option.rect.top(), stripeWidth, option.rect.height()), diffColor);
    }
    painter->restore();
}

QSize RegListDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Widened by the same widths paint() reserves, so the hint leaves room for the name beside
    // them.
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const QString tag = index.data(TagRole).toString();
    if (!tag.isEmpty())
        size.rwidth() += tagWidth(option, tag);
    const QString diff = index.data(DiffRole).toString();
    if (!diff.isEmpty())
        size.rwidth() += tagWidth(option, diff);
    size.rwidth() += addressWidth(option, index.data(AddressRole).toString());
    return size;
}

// A tag ending at `right`, in bold upright type.
void RegListDelegate::drawTag(QPainter *painter, const QStyleOptionViewItem &option, const QString &tag, int right,
                              const QColor &color)
{
    QFont font = option.font;
    font.setItalic(false);
    font.setBold(true);
    painter->setFont(font);
    painter->setPen(color);
    const int width = tagWidth(option, tag);
    // Example: text 40 pixels wide gives tagWidth 52. The rect starts at right - 46 and is 46
    // wide, leaving 6 pixels before the text and 6 after it.
    painter->drawText(QRect(right - width + tagGap, option.rect.top(), width - tagGap, option.rect.height()),
                      Qt::AlignVCenter | Qt::AlignLeft, tag);
}

int RegListDelegate::tagWidth(const QStyleOptionViewItem &option, const QString &tag)
{
    QFont font = option.font;
    // Measured in bold, as drawTag() draws.
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(tag) + 2 * tagGap;
}

// Every address takes the room of the widest, so the names line up.
int RegListDelegate::addressWidth(const QStyleOptionViewItem &option, const QString &address)
{
    if (address.isEmpty())
        return 0;
    // In a monospace font every four-character text has this width, so any "0x" and two-digit
    // address fits in the same room.
    return QFontMetrics(addressFont(option)).horizontalAdvance(QStringLiteral("0xww")) + 2 * tagGap;
}

QFont RegListDelegate::addressFont(const QStyleOptionViewItem &option)
{
    QFont font = option.font;
    font.setItalic(false);
    font.setBold(false);
    // The style hint and the generic "monospace" family both ask for a fixed-width font, so the
    // addresses line up.
    font.setStyleHint(QFont::Monospace);
    font.setFamily(QStringLiteral("monospace"));
    return font;
}
