// SPDX-License-Identifier: Apache-2.0
#ifndef QBINLINEEDIT8_H
#define QBINLINEEDIT8_H

#include <QWidget>
#include <cstdint>
#include <memory>

class BitEditorCore;
namespace Ui {
class qbinlineedit8;
}

// Bit editor for 8-bit register values: one toggle per bit and a hex box.
// Reports a value to write only when Return is pressed in the hex box; a bit
// clicked, or a value typed and left, is reported as edited.
class qbinlineedit8 : public QWidget
{
    Q_OBJECT

public:
    explicit qbinlineedit8(QWidget *parent = nullptr);
    ~qbinlineedit8() override;

    uint8_t value() const;
    // Shows v without emitting anything.
    void setValue(uint8_t v);

    // Reports a value typed into the hex box and not yet taken.
    void finishEditing();
    // A value the chip did not give is shown in italics, with `why` as tool tip.
    void setUnknownLook(bool unknown, const QString &why);

signals:
    void valueChanged(uint8_t value);
    void valueEdited(uint8_t value);

public slots:
    void on_uint8LineEdit_returnPressed();
    void on_bit0LineEdit_clicked(bool checked);
    void on_bit1LineEdit_clicked(bool checked);
    void on_bit2LineEdit_clicked(bool checked);
    void on_bit3LineEdit_clicked(bool checked);
    void on_bit4LineEdit_clicked(bool checked);
    void on_bit5LineEdit_clicked(bool checked);
    void on_bit6LineEdit_clicked(bool checked);
    void on_bit7LineEdit_clicked(bool checked);

protected:
    void changeEvent(QEvent *event) override;

private:
    void emitEdited(quint32 value);

    std::unique_ptr<Ui::qbinlineedit8> ui;
    std::unique_ptr<BitEditorCore> core;
};

#endif // QBINLINEEDIT8_H
