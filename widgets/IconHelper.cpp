// SPDX-License-Identifier: Apache-2.0
#include "widgets/IconHelper.h"
#include "widgets/WidgetsLog.h"

#include <QApplication>
#include <QDebug>
#include <QEvent>
#include <QFontDatabase>
#include <QPainter>
#include <QStringList>
#include <QToolButton>
#include <QWidget>

namespace {
// Resource path of the icon font, which loadIconFont registers when the single instance is built.
const char *const iconFontResource = ":/image/fontawesome-webfont.ttf";
}

// The instance is made on the first call and parented to qApp, so the application deletes it;
// later calls return the same pointer, and qApp must already exist.
IconHelper *IconHelper::instance()
{
    static IconHelper *self = new IconHelper(qApp);
    return self;
}

IconHelper::IconHelper(QObject *parent) : QObject(parent)
{
    loadIconFont();
}

void IconHelper::loadIconFont()
{
    const int fontId = QFontDatabase::addApplicationFont(QString::fromLatin1(iconFontResource));
    // If the font cannot be added, the id is -1 and no families come back; iconFont then stays a
    // default QFont, and pixmaps draw the code point in that font.
    const QStringList families = QFontDatabase::applicationFontFamilies(fontId);
    if (families.isEmpty()) {
        qCDebug(lcWidgets, "load fontawesome-webfont.ttf error");
        return;
    }
    iconFont = QFont(families.first());
}

// Draws one code point centred on a transparent width by height pixmap; iconSize sets the glyph's
// pixel size apart from the box, for example a 25-pixel glyph in a 45 by 30 box.
QPixmap IconHelper::createPixmap(const QString &color, int iconChar, int iconSize, int width, int height) const
{
    QPixmap pix(width, height);
    pix.fill(Qt::transparent);

    QPainter painter(&pix);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.setPen(QColor(color));
    painter.setBrush(QColor(color));

    // A copy, so the shared iconFont keeps its own size.
    QFont font = iconFont;
    font.setPixelSize(iconSize);
    painter.setFont(font);
    painter.drawText(pix.rect(), Qt::AlignCenter, QString(QChar(iconChar)));
    return pix;
}

// Gives the border and padding for a hovered or checked button: the border on one side, padding
// borderWidth on that side and twice it elsewhere, so "left" with 5 gives border-width:0px 0px 0px
// 5px;padding:10px 10px 10px 5px;. An unknown type gives an empty string, and the hover rule then
// sets no border width.
QString IconHelper::hoverBorderPart(const QString &type, int borderWidth)
{
    QString part;
    if (type == QLatin1String("top"))
        part = QStringLiteral("border-width:%1px 0px 0px 0px;padding:%1px %2px %2px %2px;");
    else if (type == QLatin1String("right"))
        part = QStringLiteral("border-width:0px %1px 0px 0px;padding:%2px %1px %2px %2px;");
    else if (type == QLatin1String("bottom"))
        part = QStringLiteral("border-width:0px 0px %1px 0px;padding:%2px %2px %1px %2px;");
    else if (type == QLatin1String("left"))
        part = QStringLiteral("border-width:0px 0px 0px %1px;padding:%2px %2px %2px %1px;");
    else
        return QString();
    // The first arg fills every %1 and the second every %2.
    return part.arg(borderWidth).arg(borderWidth * 2);
}

// Puts one style sheet on widget and gives each button its normal-colour icon, keeping both icons
// for eventFilter and getPixmap; a second call appends new entries instead of replacing the old
// ones.
void IconHelper::setStyle(QWidget *widget, const QList<QToolButton *> &btns, const QList<int> &pixChar, int iconSize,
                          int iconWidth, int iconHeight, const QString &type, int borderWidth,
                          const QString &borderColor, const QString &normalBgColor, const QString &darkBgColor,
                          const QString &normalTextColor, const QString &darkTextColor)
{
    const QString borderPart = hoverBorderPart(type, borderWidth);

    QStringList qss;
    qss << QStringLiteral("QWidget[flag=\"%1\"] QAbstractButton{border-style:none;border-radius:0px;"
                          "padding:5px;color:%2;background:%3;}")
               .arg(type, normalTextColor, normalBgColor);
    qss << QStringLiteral("QWidget[flag=\"%1\"] QAbstractButton:hover,"
                          "QWidget[flag=\"%1\"] QAbstractButton:pressed,"
                          "QWidget[flag=\"%1\"] QAbstractButton:checked{border-style:solid;"
                          "%2border-color:%3;color:%4;background:%5;}")
               .arg(type, borderPart, borderColor, darkTextColor, darkBgColor);
    qss << QStringLiteral("QWidget#%1{background:%2;}").arg(widget->objectName(), normalBgColor);
    qss << QStringLiteral("QWidget>QToolButton{border-width:0px;}");
    qss << QStringLiteral("QWidget>QToolButton{background-color:%1;color:%2;}").arg(normalBgColor, normalTextColor);
    qss << QStringLiteral("QWidget>QToolButton:hover,QWidget>QToolButton:pressed,"
                          "QWidget>QToolButton:checked{background-color:%1;color:%2;}")
               .arg(darkBgColor, darkTextColor);
    // The rules are joined with no separator because each one ends with a closing brace.
    widget->setStyleSheet(qss.join(QString()));

    // A shorter character list styles only the buttons it has characters for.
    const int count = qMin(btns.size(), pixChar.size());
    for (int i = 0; i < count; ++i) {
        QToolButton *btn = btns.at(i);
        const QPixmap normal = createPixmap(normalTextColor, pixChar.at(i), iconSize, iconWidth, iconHeight);
        const QPixmap dark = createPixmap(darkTextColor, pixChar.at(i), iconSize, iconWidth, iconHeight);
        btn->setIcon(QIcon(normal));
        btn->setIconSize(QSize(iconWidth, iconHeight));
        btn->installEventFilter(this);
        // The three lists are appended together, so index i in btns, pixNormal and pixDark belongs
        // to the same button.
        this->btns.append(btn);
        pixNormal.append(normal);
        pixDark.append(dark);
    }
}

// Searches from newest to oldest and returns -1 when the object is not listed.
int IconHelper::indexOfButton(const QObject *object) const
{
    // A button styled again is found at its latest entry, so it uses its latest icons.
    for (int i = btns.size() - 1; i >= 0; --i) {
        // A deleted button leaves a null pointer, and the null check keeps that entry from
        // matching a null argument.
        if (btns.at(i) && btns.at(i) == object)
            return i;
    }
    return -1;
}

QPixmap IconHelper::getPixmap(QToolButton *btn, bool normal) const
{
    const int index = indexOfButton(btn);
    // A button that was never styled gets a null pixmap.
    if (index < 0)
        return QPixmap();
    return normal ? pixNormal.at(index) : pixDark.at(index);
}

bool IconHelper::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Enter && event->type() != QEvent::Leave)
        return QObject::eventFilter(watched, event);

    QToolButton *btn = qobject_cast<QToolButton *>(watched);
    const int index = btn ? indexOfButton(btn) : -1;
    if (index >= 0) {
        // On Enter the dark icon shows; on Leave the normal one shows unless the button is
        // checked.
        const bool dark = event->type() == QEvent::Enter || btn->isChecked();
        btn->setIcon(QIcon(dark ? pixDark.at(index) : pixNormal.at(index)));
    }
    // The event is always passed on, so the button still gets its own hover handling.
    return QObject::eventFilter(watched, event);
}
