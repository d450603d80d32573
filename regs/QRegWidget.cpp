// SPDX-License-Identifier: Apache-2.0
#include "regs/QRegWidget.h"

#include "regs/RegPageCore.h"
#include "ui_QRegWidget.h"

#include <QAction>
#include <QEvent>
#include <QMenu>

// Hosts one 32-bit register page and forwards nearly everything to a RegPageCore built from the
// form's widgets and the ini file. The constructor wires the form. The four read and write buttons
// and the core's four menu actions reach the same slots. A value confirmed in the bit editor is
// spread into the fields, and a bit editor edit goes straight to the core. Each public call is a
// thin pass-through. Slots named on_<object>_<signal> are connected by name inside setupUi.
QRegWidget::QRegWidget(const QString &iniFile, QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::QRegWidget>())
{
    ui->setupUi(this);
    // The core must exist before the connections below, which take its menu actions and use it as
    // a receiver.
    core = new RegPageCore(this, RegPageWidgets::of(*ui), iniFile);
    connect(ui->regListWidget, &QWidget::customContextMenuRequested, this, &QRegWidget::onRegListWidgetMenu);
    connect(ui->binHexLineEdit, &QBinLineEdit::valueChanged, this, &QRegWidget::onBinLineEditValueChanged);
    connect(ui->binHexLineEdit, &QBinLineEdit::valueEdited, core, &RegPageCore::applyEditedValue);
    connect(ui->loadRegsPushBtn, &QPushButton::clicked, this, &QRegWidget::onLoadRegsPushBtnClicked);
    connect(ui->dumpRegsPushBtn, &QPushButton::clicked, this, &QRegWidget::onDumpRegsPushBtnClicked);
    connect(ui->readRegsPushButton, &QPushButton::clicked, this, &QRegWidget::onReadRegsPushBtnClicked);
    connect(ui->writeRegsPushButton, &QPushButton::clicked, this, &QRegWidget::onWriteRegsPushBtnClicked);
    connect(ui->readAllRegsPushButton, &QPushButton::clicked, this, &QRegWidget::onReadAllRegsPushBtnClicked);
    connect(ui->writeAllRegsPushButton, &QPushButton::clicked, this, &QRegWidget::onWriteAllRegsPushBtnClicked);
    // Menu actions 0 to 3 map to read selected, write selected, read all and write all, matching
    // the buttons above.
    connect(core->menuAction(0), &QAction::triggered, this, &QRegWidget::onReadRegsPushBtnClicked);
    connect(core->menuAction(1), &QAction::triggered, this, &QRegWidget::onWriteRegsPushBtnClicked);
    connect(core->menuAction(2), &QAction::triggered, this, &QRegWidget::onReadAllRegsPushBtnClicked);
    connect(core->menuAction(3), &QAction::triggered, this, &QRegWidget::onWriteAllRegsPushBtnClicked);
    // Return in a field box recomposes the register value from all fields.
    connect(core, &RegPageCore::fieldBoxReturnPressed, this, &QRegWidget::onTableWidgetValueChanged);
}

QRegWidget::~QRegWidget() = default;

QHID_Basic_Class *QRegWidget::device() const
{
    return core->device();
}
void QRegWidget::setDevice(QHID_Basic_Class *device)
{
    core->setDevice(device);
}
int QRegWidget::regType() const
{
    return core->bank().regType();
}
bool QRegWidget::autoWrite() const
{
    return core->autoWrite();
}
void QRegWidget::setAutoWrite(bool on)
{
    core->setAutoWrite(on);
}
bool QRegWidget::errorFlag() const
{
    return core->errorFlag();
}
RegBank &QRegWidget::bank()
{
    return core->bank();
}
QMenu *QRegWidget::contextMenu() const
{
    return core->contextMenu();
}
RegToolsMenu *QRegWidget::tools() const
{
    return core->tools();
}
int QRegWidget::currentRow() const
{
    return core->currentRow();
}
void QRegWidget::setCurrentRow(int row)
{
    core->setCurrentRow(row);
}

bool QRegWidget::readReg(uint32_t address, uint *value)
{
    // read starts at zero and *value is written only on success, so a failed read leaves the
    // caller's variable as it was.
    quint32 read = 0;
    const bool ok = core->readReg(address, &read);
    if (ok)
        *value = uint(read);
    return ok;
}

bool QRegWidget::writeReg(uint32_t address, uint value)
{
    return core->writeReg(address, value);
}
void QRegWidget::updateFieldsFromValue(uint value)
{
    core->updateFieldsFromValue(value);
}
void QRegWidget::composeValueFromFields()
{
    core->composeValueFromFields();
}

void QRegWidget::onRegListWidgetMenu(QPoint pos)
{
    core->popUpMenu(pos);
}
void QRegWidget::onBinLineEditValueChanged(uint value)
{
    // Only a value confirmed with Return in the bit editor reaches here; plain edits go to
    // applyEditedValue.
    core->updateFieldsFromValue(value);
}
void QRegWidget::onLoadRegsPushBtnClicked()
{
    core->load();
}
void QRegWidget::onDumpRegsPushBtnClicked()
{
    core->dump();
}
void QRegWidget::onReadRegsPushBtnClicked()
{
    core->readSelected();
}
void QRegWidget::onReadAllRegsPushBtnClicked()
{
    core->readAll();
}
void QRegWidget::onWriteRegsPushBtnClicked()
{
    core->writeSelected();
}
void QRegWidget::onWriteAllRegsPushBtnClicked()
{
    core->writeAll();
}
void QRegWidget::onTableWidgetValueChanged()
{
    core->composeValueFromFields();
}
void QRegWidget::on_regListWidget_currentRowChanged(int currentRow)
{
    core->showRegister(currentRow);
}
void QRegWidget::on_regListWidget_itemDoubleClicked(QListWidgetItem *)
{
    // A double click on a list item reads the current register.
    core->readCurrent();
}

void QRegWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        // The form's texts are reset first and the core retranslates after, so its own texts are
        // applied last.
        ui->retranslateUi(this);
        core->retranslate();
    }
    QWidget::changeEvent(event);
}
