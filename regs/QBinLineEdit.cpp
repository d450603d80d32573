// SPDX-License-Identifier: Apache-2.0
#include "regs/QBinLineEdit.h"

#include "regs/BitEditorCore.h"
#include "ui_QBinLineEdit.h"

#include <QEvent>

// Keeps one 32-bit value on a row of 32 bit toggles and a hex box by handing both to a
// BitEditorCore, which holds the shown value. Return in the hex box takes the typed value and
// emits valueChanged. A bit click, or a typed value left by moving focus, emits valueEdited
// instead. The slots forward to the core and turn its results into signals.
QBinLineEdit::QBinLineEdit(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::QBinLineEdit>())
{
    ui->setupUi(this);
    // The order is the bit order: the core treats toggles[i] as bit i, so a misplaced entry would
    // move a bit.
    const QVector<QPushButton *> toggles{ui->bit0LineEdit,  ui->bit1LineEdit,  ui->bit2LineEdit,  ui->bit3LineEdit,
                                         ui->bit4LineEdit,  ui->bit5LineEdit,  ui->bit6LineEdit,  ui->bit7LineEdit,
                                         ui->bit8LineEdit,  ui->bit9LineEdit,  ui->bit10LineEdit, ui->bit11LineEdit,
                                         ui->bit12LineEdit, ui->bit13LineEdit, ui->bit14LineEdit, ui->bit15LineEdit,
                                         ui->bit16LineEdit, ui->bit17LineEdit, ui->bit18LineEdit, ui->bit19LineEdit,
                                         ui->bit20LineEdit, ui->bit21LineEdit, ui->bit22LineEdit, ui->bit23LineEdit,
                                         ui->bit24LineEdit, ui->bit25LineEdit, ui->bit26LineEdit, ui->bit27LineEdit,
                                         ui->bit28LineEdit, ui->bit29LineEdit, ui->bit30LineEdit, ui->bit31LineEdit};
    core = std::make_unique<BitEditorCore>(toggles, ui->int32LineEdit, RegWidth::Bits32, this);
    // Starts the toggles and the hex box at zero so they match before the first edit.
    setValue(0);
    // editingFinished also fires when focus leaves the box, so a value typed and not confirmed
    // with Return is still reported, as an edit.
    connect(ui->int32LineEdit, &QLineEdit::editingFinished, this, &QBinLineEdit::finishEditing);
}

QBinLineEdit::~QBinLineEdit() = default;

quint32 QBinLineEdit::value() const
{
    return static_cast<quint32>(core->value());
}

void QBinLineEdit::setValue(quint32 v)
{
    core->setValue(v);
}

void QBinLineEdit::on_int32LineEdit_returnPressed()
{
    const quint32 v = static_cast<quint32>(core->takeHexBoxValue());
    emit valueChanged(v);
}

void QBinLineEdit::finishEditing()
{
    // An empty optional means nothing was typed since the last take, so leaving the box unchanged
    // emits nothing.
    if (const std::optional<quint32> edited = core->takeEditedHexBoxValue())
        emitEdited(*edited);
}

void QBinLineEdit::setUnknownLook(bool unknown, const QString &why)
{
    core->setUnknownLook(unknown);
    setToolTip(why);
}

void QBinLineEdit::emitEdited(quint32 value)
{
    emit valueEdited(static_cast<uint>(value));
}

// Each of the 32 slots updates the core first and then emits the whole register value, not just
// the changed bit.
#define BIT_SLOT(n)                                                                                                    \
    void QBinLineEdit::on_bit##n##LineEdit_clicked(bool checked)                                                       \
    {                                                                                                                  \
        core->toggleBit(n, checked);                                                                                   \
        emitEdited(core->value());                                                                                     \
    }
BIT_SLOT(0)
BIT_SLOT(1)
BIT_SLOT(2)
BIT_SLOT(3)
BIT_SLOT(4)
BIT_SLOT(5)
BIT_SLOT(6)
BIT_SLOT(7)
BIT_SLOT(8)
BIT_SLOT(9)
BIT_SLOT(10)
BIT_SLOT(11)
BIT_SLOT(12)
BIT_SLOT(13)
BIT_SLOT(14)
BIT_SLOT(15)
BIT_SLOT(16)
BIT_SLOT(17)
BIT_SLOT(18)
BIT_SLOT(19)
BIT_SLOT(20)
BIT_SLOT(21)
BIT_SLOT(22)
BIT_SLOT(23)
BIT_SLOT(24)
BIT_SLOT(25)
BIT_SLOT(26)
BIT_SLOT(27)
BIT_SLOT(28)
BIT_SLOT(29)
BIT_SLOT(30)
BIT_SLOT(31)
#undef BIT_SLOT

void QBinLineEdit::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        // showBits must follow retranslateUi, which rewrites the toggle texts; otherwise the
        // toggles would lose the shown value.
        ui->retranslateUi(this);
        core->showBits();
    }
    QWidget::changeEvent(event);
}
