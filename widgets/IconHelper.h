// SPDX-License-Identifier: Apache-2.0
#ifndef ICONHELPER_H
#define ICONHELPER_H

#include <QFont>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>

class QToolButton;
class QWidget;

// Draws icons from the Font Awesome icon font and styles panels of
// navigation tool buttons. One instance per process, owned by the application.
class IconHelper : public QObject
{
    Q_OBJECT

public:
    static IconHelper *instance();

    QFont font() const { return iconFont; }

    QPixmap createPixmap(const QString &color, int iconChar, int iconSize, int width, int height) const;

    void setStyle(QWidget *widget, const QList<QToolButton *> &btns, const QList<int> &pixChar, int iconSize,
                  int iconWidth, int iconHeight, const QString &type, int borderWidth, const QString &borderColor,
                  const QString &normalBgColor, const QString &darkBgColor, const QString &normalTextColor,
                  const QString &darkTextColor);

    QPixmap getPixmap(QToolButton *btn, bool normal) const;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit IconHelper(QObject *parent);

    void loadIconFont();
    int indexOfButton(const QObject *object) const;
    static QString hoverBorderPart(const QString &type, int borderWidth);

    QFont iconFont;
    // Guarded, so a deleted button can never be mistaken for a new one at the same address.
    QList<QPointer<QToolButton>> btns;
    QList<QPixmap> pixNormal;
    QList<QPixmap> pixDark;
};

#endif // ICONHELPER_H
