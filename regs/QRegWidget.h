// SPDX-License-Identifier: Apache-2.0
#ifndef QREGWIDGET_H
#define QREGWIDGET_H

#include "regs/RegPage.h"

#include <QPoint>
#include <QWidget>
#include <cstdint>
#include <memory>

class QHID_Basic_Class;
class QListWidgetItem;
class QMenu;
class RegBank;
class RegPageCore;
class RegToolsMenu;
namespace Ui {
class QRegWidget;
}

// Register page for a file of 32-bit registers.
// One page per register definition file: pick a register, see and edit its
// fields and value, read and write it, dump and load all values.
class QRegWidget : public QWidget, public RegPage
{
    Q_OBJECT

public:
    explicit QRegWidget(const QString &iniFile, QWidget *parent = nullptr);
    ~QRegWidget() override;

    QHID_Basic_Class *device() const override;
    void setDevice(QHID_Basic_Class *device) override;
    int regType() const;
    // When on (the default), every value changed on the page is written at once.
    bool autoWrite() const;
    void setAutoWrite(bool on);
    // The last register access failed; commands over several registers stop then.
    bool errorFlag() const;
    RegBank &bank();
    QMenu *contextMenu() const;
    RegToolsMenu *tools() const;

    int currentRow() const override;
    void setCurrentRow(int row) override;

    bool readReg(uint32_t address, uint *value);
    bool writeReg(uint32_t address, uint value);
    void updateFieldsFromValue(uint value);
    void composeValueFromFields();

public slots:
    void onRegListWidgetMenu(QPoint pos);
    void onBinLineEditValueChanged(uint value);
    void onLoadRegsPushBtnClicked();
    void onDumpRegsPushBtnClicked();
    void onReadRegsPushBtnClicked();
    void onReadAllRegsPushBtnClicked();
    void onWriteRegsPushBtnClicked();
    void onWriteAllRegsPushBtnClicked();
    void onTableWidgetValueChanged();
    void on_regListWidget_currentRowChanged(int currentRow);
    void on_regListWidget_itemDoubleClicked(QListWidgetItem *item);

protected:
    void changeEvent(QEvent *event) override;

private:
    std::unique_ptr<Ui::QRegWidget> ui;
    RegPageCore *core;
};

#endif // QREGWIDGET_H
