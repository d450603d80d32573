// SPDX-License-Identifier: Apache-2.0
#ifndef REGLISTDELEGATE_H
#define REGLISTDELEGATE_H

#include <QStyledItemDelegate>

// Draws a register list entry with its address in a column before the name
// and short tags at its right end: one that the value differs from a
// compared dump, one such as "not written"; the entry's text stays the
// register name.
class RegListDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int TagRole = Qt::UserRole + 1;
    static constexpr int AddressRole = Qt::UserRole + 2;
    // Non-empty while the value differs from the compared dump: the mark's text.
    static constexpr int DiffRole = Qt::UserRole + 3;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    static void drawTag(QPainter *painter, const QStyleOptionViewItem &option, const QString &tag, int right,
                        const QColor &color);
    static int tagWidth(const QStyleOptionViewItem &option, const QString &tag);
    static int addressWidth(const QStyleOptionViewItem &option, const QString &address);
    static QFont addressFont(const QStyleOptionViewItem &option);
};

#endif // REGLISTDELEGATE_H
