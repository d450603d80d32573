// SPDX-License-Identifier: Apache-2.0
#include "widgets/QImgPushButton.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
// The frame index times the frame width gives the sprite's x offset; a 200-pixel sprite has
// 50-pixel frames, and FramePressed starts at x=100.
enum Frame { FrameNormal = 0, FrameHover = 1, FramePressed = 2 };
const int framesPerSprite = 4;
} // namespace

QImgPushButton::QImgPushButton(QWidget *parent) : QPushButton(parent)
{
    setFlat(true);
}

void QImgPushButton::setImage(const QString &path)
{
    pixmap = QPixmap(path);
    // A path that fails to load gives a null 0 by 0 pixmap, so the button shrinks to nothing and
    // paintEvent draws nothing.
    frameWidth = pixmap.width() / framesPerSprite;
    frameHeight = pixmap.height();
    setFixedSize(frameWidth, frameHeight);
    update();
}

void QImgPushButton::showFrame(int frame)
{
    state = frame;
    update();
}

void QImgPushButton::enterEvent(QEvent *)
{
    showFrame(FrameHover);
}

void QImgPushButton::leaveEvent(QEvent *)
{
    showFrame(FrameNormal);
}

void QImgPushButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        // Other buttons are ignored so they pass to the parent.
        event->ignore();
        return;
    }
    pressed = true;
    showFrame(FramePressed);
}

void QImgPushButton::mouseReleaseEvent(QMouseEvent *event)
{
    // A release without a matching left press is ignored.
    if (!pressed || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    pressed = false;
    showFrame(FrameHover);
    // The press was grabbed; a release dragged off the button cancels the click.
    if (rect().contains(event->pos()))
        emit clicked(false);
}

void QImgPushButton::paintEvent(QPaintEvent *)
{
    if (pixmap.isNull())
        return;
    QPainter painter(this);
    // Only the current frame's strip is copied and scaled to the button.
    const QRect source(state * frameWidth, 0, frameWidth, frameHeight);
    painter.drawPixmap(rect(), pixmap, source);
}
