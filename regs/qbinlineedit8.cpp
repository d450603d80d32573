// SPDX-License-Identifier: Apache-2.0
#include "regs/qbinlineedit8.h"

#include "regs/BitEditorCore.h"
#include "ui_qbinlineedit8.h"

#include <QEvent>

qbinlineedit8::qbinlineedit8(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::qbinlineedit8>())
{
    // Lets queued connections and signal spies carry the signal's value type.
    qRegisterMetaType<uint8_t>("uint8_t");
    ui->setupUi(this);
    // The toggles are listed from bit 0 to bit 7 and are handed to the core in that order.
    const QVector<QPushButton *> toggles{ui->bit0LineEdit, ui->bit1LineEdit, ui->bit2LineEdit, ui->bit3LineEdit,
                                         ui->bit4LineEdit, ui->bit5LineEdit, ui->bit6LineEdit, ui->bit7LineEdit};
    // The core does the work behind the toggles and the hex box, at 8-bit width.
    core = std::make_unique<BitEditorCore>(toggles, ui->uint8LineEdit, RegWidth::Bits8, this);
    // Zero is shown at the start without emitting anything.
    setValue(0);
    // editingFinished also fires when focus leaves the box; finishEditing reports such a value as
    // edited, not as a value to write.
    connect(ui->uint8LineEdit, &QLineEdit::editingFinished, this, &qbinlineedit8::finishEditing);
}

qbinlineedit8::~qbinlineedit8() = default;

uint8_t qbinlineedit8::value() const
{
    // The core keeps a wider value; the cast keeps its low 8 bits.
    return static_cast<uint8_t>(core->value());
}

void qbinlineedit8::setValue(uint8_t v)
{
    core->setValue(v);
}

void qbinlineedit8::on_uint8LineEdit_returnPressed()
{
    // Return takes the hex box's value and reports it through valueChanged, the value to write.
    const uint8_t v = static_cast<uint8_t>(core->takeHexBoxValue());
    emit valueChanged(v);
}

void qbinlineedit8::finishEditing()
{
    // Only a value the core still holds as edited and not yet taken is reported.
    if (const std::optional<quint32> edited = core->takeEditedHexBoxValue())
        emitEdited(*edited);
}

void qbinlineedit8::setUnknownLook(bool unknown, const QString &why)
{
    core->setUnknownLook(unknown);
    // The tool tip is set on the whole widget; an empty `why` leaves it without one.
    setToolTip(why);
}

void qbinlineedit8::emitEdited(quint32 value)
{
    emit valueEdited(static_cast<uint8_t>(value));
}

// Defines the eight bit slots. Each one flips bit n in the core and then reports the core's whole
// value as edited.
#define BIT_SLOT(n)                                                                                                    \
    void qbinlineedit8::on_bit##n##LineEdit_clicked(bool checked)                                                      \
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
#undef BIT_SLOT

void qbinlineedit8::changeEvent(QEvent *event)
{
    // retranslateUi resets the form's texts, so the core shows the bits again afterwards.
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        core->showBits();
    }
    // The base class still handles every change event, this one included.
    QWidget::changeEvent(event);
}
