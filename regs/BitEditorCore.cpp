// SPDX-License-Identifier: Apache-2.0
#include "regs/BitEditorCore.h"

#include "regs/RegHex.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>

namespace {

// Bit 0 is the rightmost toggle, so it has the solid right edge and bit `last` the solid left
// edge; dashed lines separate neighbouring bits.
const char *const rightEndStyle = "border-left:1px dashed #242424;\nborder-right:1px solid gray;\n"
                                  "border-top:1px solid gray;\nborder-bottom:1px solid gray;\n";
const char *const innerStyle = "border-left:1px dashed #242424;\nborder-right:1px dashed #242424;\n"
                               "border-top:1px solid gray;\nborder-bottom:1px solid gray;\n";
const char *const leftEndStyle = "border-left:1px solid gray;\nborder-right:1px dashed #242424;\n"
                                 "border-top:1px solid gray;\nborder-bottom:1px solid gray;\n";
const char *const hexBoxStyle = "border:1px solid gray;\n";

QString bitText(bool set)
{
    return set ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

// Accepts an optional 0x or 0X and at most eight hex digits; the empty text passes too.
const char *const BitEditorCore::hexBoxPattern = "(0x|0X){0,1}[0-9A-Fa-f]{0,8}";

BitEditorCore::BitEditorCore(const QVector<QPushButton *> &toggles, QLineEdit *hexBox, RegWidth width, QWidget *owner)
    : toggles(toggles), hexBox(hexBox), registerWidth(width)
{
    // Checkable, so each toggle's checked state holds its bit.
    for (QPushButton *toggle : toggles)
        toggle->setCheckable(true);
    applyStyles();
    // The validator is given `owner` as its parent.
    hexBox->setValidator(new QRegularExpressionValidator(QRegularExpression(QLatin1String(hexBoxPattern)), owner));
}

void BitEditorCore::setValue(quint32 v)
{
    // Cut to the register width first, so a wider value shows only the bits this register has.
    shownValue = cutToRegWidth(v, registerWidth);
    showBits();
    showHexText();
}

quint32 BitEditorCore::takeHexBoxValue()
{
    QString text = hexBox->text();
    // The prefix is removed from the box itself, so the box shows bare digits afterwards.
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        text = text.mid(2);
        hexBox->setText(text);
    }
    shownValue = cutToRegWidth(RegHex::parse(text), registerWidth);
    // Cleared, so takeEditedHexBoxValue() returns nothing until the text is edited again.
    hexBox->setModified(false);
    showBits();
    // Selected, so the next typing replaces the whole value.
    hexBox->selectAll();
    return shownValue;
}

std::optional<quint32> BitEditorCore::takeEditedHexBoxValue()
{
    // Unedited text yields no value, so the caller can tell an edit from an untouched box.
    if (!hexBox->isModified())
        return std::nullopt;
    return takeHexBoxValue();
}

void BitEditorCore::setUnknownLook(bool unknown)
{
    QFont font = hexBox->font();
    // Nothing changes when the look is already the one asked for.
    if (font.italic() == unknown)
        return;
    font.setItalic(unknown);
    hexBox->setFont(font);
    for (QPushButton *toggle : qAsConst(toggles))
        toggle->setFont(font);
}

void BitEditorCore::toggleBit(int bit, bool checked)
{
    toggles.at(bit)->setText(bitText(checked));
    const quint32 mask = quint32(1) << bit;
    // With shownValue 0x5, checking bit 1 sets mask 0x2 and gives 0x7; unchecking bit 0 instead
    // gives 0x4.
    shownValue = checked ? (shownValue | mask) : (shownValue & ~mask);
    showHexText();
}

void BitEditorCore::applyStyles()
{
    // With a single toggle, bit 0 is also `last`, and since bit 0 is tested first it gets the
    // right-end style.
    const int last = toggles.size() - 1;
    for (int bit = 0; bit <= last; ++bit) {
        const char *style = bit == 0 ? rightEndStyle : bit == last ? leftEndStyle : innerStyle;
        toggles.at(bit)->setStyleSheet(QLatin1String(style));
    }
    hexBox->setStyleSheet(QLatin1String(hexBoxStyle));
}

void BitEditorCore::showBits()
{
    for (int bit = 0; bit < toggles.size(); ++bit) {
        QPushButton *toggle = toggles.at(bit);
        const bool set = (shownValue >> bit) & 1u;
        // Blocked, so setChecked() does not emit a toggle signal that would feed back into
        // toggleBit().
        const QSignalBlocker blocker(toggle);
        toggle->setChecked(set);
        toggle->setText(bitText(set));
    }
}

void BitEditorCore::showHexText()
{
    // Blocked, so writing the text does not announce a change from the box.
    const QSignalBlocker blocker(hexBox);
    // Padded to the digit count of the register width, so every value of one register shows the
    // same number of digits.
    hexBox->setText(RegHex::padded(shownValue, regWidthHexDigits(registerWidth)));
}
