// SPDX-License-Identifier: Apache-2.0
#ifndef QBINLINEEDIT_H
#define QBINLINEEDIT_H

#include <QWidget>
#include <cstdint>
#include <memory>

class BitEditorCore;
namespace Ui {
class QBinLineEdit;
}

// Bit editor for 32-bit register values: one toggle per bit and a hex box.
// Reports a value to write only when Return is pressed in the hex box; a bit
// clicked, or a value typed and left, is reported as edited.
class QBinLineEdit : public QWidget
{
    Q_OBJECT

public:
    explicit QBinLineEdit(QWidget *parent = nullptr);
    ~QBinLineEdit() override;

    quint32 value() const;
    // Shows v without emitting anything.
    void setValue(quint32 v);

    // Reports a value typed into the hex box and not yet taken.
    void finishEditing();
    // A value the chip did not give is shown in italics, with `why` as tool tip.
    void setUnknownLook(bool unknown, const QString &why);

signals:
    void valueChanged(uint value);
    void valueEdited(uint value);

public slots:
    void on_int32LineEdit_returnPressed();
    void on_bit0LineEdit_clicked(bool checked);
    void on_bit1LineEdit_clicked(bool checked);
    void on_bit2LineEdit_clicked(bool checked);
    void on_bit3LineEdit_clicked(bool checked);
    void on_bit4LineEdit_clicked(bool checked);
    void on_bit5LineEdit_clicked(bool checked);
    void on_bit6LineEdit_clicked(bool checked);
    void on_bit7LineEdit_clicked(bool checked);
    void on_bit8LineEdit_clicked(bool checked);
    void on_bit9LineEdit_clicked(bool checked);
    void on_bit10LineEdit_clicked(bool checked);
    void on_bit11LineEdit_clicked(bool checked);
    void on_bit12LineEdit_clicked(bool checked);
    void on_bit13LineEdit_clicked(bool checked);
    void on_bit14LineEdit_clicked(bool checked);
    void on_bit15LineEdit_clicked(bool checked);
    void on_bit16LineEdit_clicked(bool checked);
    void on_bit17LineEdit_clicked(bool checked);
    void on_bit18LineEdit_clicked(bool checked);
    void on_bit19LineEdit_clicked(bool checked);
    void on_bit20LineEdit_clicked(bool checked);
    void on_bit21LineEdit_clicked(bool checked);
    void on_bit22LineEdit_clicked(bool checked);
    void on_bit23LineEdit_clicked(bool checked);
    void on_bit24LineEdit_clicked(bool checked);
    void on_bit25LineEdit_clicked(bool checked);
    void on_bit26LineEdit_clicked(bool checked);
    void on_bit27LineEdit_clicked(bool checked);
    void on_bit28LineEdit_clicked(bool checked);
    void on_bit29LineEdit_clicked(bool checked);
    void on_bit30LineEdit_clicked(bool checked);
    void on_bit31LineEdit_clicked(bool checked);

protected:
    void changeEvent(QEvent *event) override;

private:
    void emitEdited(quint32 value);

    std::unique_ptr<Ui::QBinLineEdit> ui;
    std::unique_ptr<BitEditorCore> core;
};

#endif // QBINLINEEDIT_H
