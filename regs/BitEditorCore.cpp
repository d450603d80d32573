// SPDX-License-Identifier: Apache-2.0
#include "regs/BitEditorCore.h"

#include "regs/RegHex.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>

namespace {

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

const char *const BitEditorCore::hexBoxPattern = "(0x|0X){0,1}[0-9A-Fa-f]{0,8}";

BitEditorCore::BitEditorCore(const QVector<QPushButton *> &toggles, QLineEdit *hexBox, RegWidth width, QWidget *owner)
    : m_toggles(toggles), m_hexBox(hexBox), m_width(width)
{
    for (QPushButton *toggle : m_toggles)
        toggle->setCheckable(true);
    applyStyles();
    m_hexBox->setValidator(new QRegularExpressionValidator(QRegularExpression(QLatin1String(hexBoxPattern)), owner));
}

void BitEditorCore::setValue(quint32 v)
{
    m_value = cutToRegWidth(v, m_width);
    showBits();
    showHexText();
}

quint32 BitEditorCore::takeHexBoxValue()
{
    QString text = m_hexBox->text();
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        text = text.mid(2);
        m_hexBox->setText(text);
    }
    m_value = cutToRegWidth(RegHex::parse(text), m_width);
    m_hexBox->setModified(false);
    showBits();
    m_hexBox->selectAll();
    return m_value;
}

std::optional<quint32> BitEditorCore::takeEditedHexBoxValue()
{
    if (!m_hexBox->isModified())
        return std::nullopt;
    return takeHexBoxValue();
}

void BitEditorCore::setUnknownLook(bool unknown)
{
    QFont font = m_hexBox->font();
    if (font.italic() == unknown)
        return;
    font.setItalic(unknown);
    m_hexBox->setFont(font);
    for (QPushButton *toggle : qAsConst(m_toggles))
        toggle->setFont(font);
}

void BitEditorCore::toggleBit(int bit, bool checked)
{
    m_toggles.at(bit)->setText(bitText(checked));
    const quint32 mask = quint32(1) << bit;
    m_value = checked ? (m_value | mask) : (m_value & ~mask);
    showHexText();
}

void BitEditorCore::applyStyles()
{
    const int last = m_toggles.size() - 1;
    for (int bit = 0; bit <= last; ++bit) {
        const char *style = bit == 0 ? rightEndStyle : bit == last ? leftEndStyle : innerStyle;
        m_toggles.at(bit)->setStyleSheet(QLatin1String(style));
    }
    m_hexBox->setStyleSheet(QLatin1String(hexBoxStyle));
}

void BitEditorCore::showBits()
{
    for (int bit = 0; bit < m_toggles.size(); ++bit) {
        QPushButton *toggle = m_toggles.at(bit);
        const bool set = (m_value >> bit) & 1u;
        const QSignalBlocker blocker(toggle);
        toggle->setChecked(set);
        toggle->setText(bitText(set));
    }
}

void BitEditorCore::showHexText()
{
    const QSignalBlocker blocker(m_hexBox);
    m_hexBox->setText(RegHex::padded(m_value, regWidthHexDigits(m_width)));
}
