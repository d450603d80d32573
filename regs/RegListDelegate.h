// SPDX-License-Identifier: Apache-2.0
#ifndef REGLISTDELEGATE_H
#define REGLISTDELEGATE_H

#include <QStyledItemDelegate>

// Draws a register list entry with its address in a column before the name
// and a short tag (such as "not written") at its right end; the entry's text
// stays the register name.
class RegListDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int TagRole = Qt::UserRole + 1;
    static constexpr int AddressRole = Qt::UserRole + 2;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    static int tagWidth(const QStyleOptionViewItem &option, const QString &tag);
    static int addressWidth(const QStyleOptionViewItem &option, const QString &address);
    static QFont addressFont(const QStyleOptionViewItem &option);
};

#endif // REGLISTDELEGATE_H
