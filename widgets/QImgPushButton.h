// SPDX-License-Identifier: Apache-2.0
#ifndef QIMGPUSHBUTTON_H
#define QIMGPUSHBUTTON_H

#include <QPixmap>
#include <QPushButton>
#include <QString>

// Flat push button drawn from a sprite of four equal frames side by side:
// normal, hover, pressed, disabled.
class QImgPushButton : public QPushButton
{
    Q_OBJECT

public:
    explicit QImgPushButton(QWidget *parent = nullptr);

    void setImage(const QString &path);

    int frameState() const { return state; }
    bool isMousePressed() const { return pressed; }
    int spriteFrameWidth() const { return frameWidth; }
    int spriteFrameHeight() const { return frameHeight; }

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void showFrame(int frame);

    int state = 0;
    bool pressed = false;
    QPixmap pixmap;
    int frameWidth = 0;
    int frameHeight = 0;
};

#endif // QIMGPUSHBUTTON_H
