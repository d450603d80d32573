// SPDX-License-Identifier: Apache-2.0
#ifndef BITEDITORCORE_H
#define BITEDITORCORE_H

#include "regs/RegWidth.h"

#include <QVector>
#include <optional>

class QLineEdit;
class QPushButton;
class QWidget;

// What the 32-bit and the 8-bit bit editor share: a row of bit toggles and a
// hex box showing one value. The editors own the widgets and the signals.
class BitEditorCore
{
public:
    // toggles[i] is the toggle of bit i. The validator is made a child of owner.
    BitEditorCore(const QVector<QPushButton *> &toggles, QLineEdit *hexBox, RegWidth width, QWidget *owner);

    quint32 value() const { return shownValue; }

    // Shows v on the toggles and, zero-padded, in the hex box; emits nothing.
    void setValue(quint32 v);
    // Takes the value typed into the hex box (a "0x" prefix is dropped from
    // the box), shows it on the toggles and selects the box text.
    quint32 takeHexBoxValue();
    // Toggle `bit` was clicked into the state `checked`.
    void toggleBit(int bit, bool checked);
    // The value typed into the hex box since it was last taken, if any.
    std::optional<quint32> takeEditedHexBoxValue();
    // A value the chip did not give is shown in italics.
    void setUnknownLook(bool unknown);
    // Shows the value on the toggles again, after their form said its texts anew.
    void showBits();

    static const char *const hexBoxPattern;

private:
    void applyStyles();
    void showHexText();

    QVector<QPushButton *> toggles;
    QLineEdit *hexBox;
    RegWidth registerWidth;
    quint32 shownValue = 0;
};

#endif // BITEDITORCORE_H
