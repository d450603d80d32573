// SPDX-License-Identifier: Apache-2.0
#include "regs/QRegWidget8.h"

#include "regs/RegPageCore.h"
#include "ui_QRegWidget8.h"

#include <QAction>
#include <QEvent>
#include <QMenu>

// Does for 8-bit registers what the 32-bit register page does: the same RegPageCore does the work,
// wired to an 8-bit bit editor, and this class mostly forwards calls to it. The buttons and the
// core's four menu actions share the read and write slots. A value confirmed in the bit editor is
// spread into the fields, and edits made in the bit editor go straight to the core. Register
// values cross this class's interface as uint8_t, while the core reads into a quint32.
QRegWidget8::QRegWidget8(const QString &iniFile, QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::QRegWidget8>())
{
    ui->setupUi(this);
    // The core works from the form's widgets and the ini file; it must exist before the
    // connections below.
    core = new RegPageCore(this, RegPageWidgets::of(*ui), iniFile);
    connect(ui->regListWidget, &QWidget::customContextMenuRequested, this, &QRegWidget8::onRegListWidgetMenu);
    // valueChanged, from Return in the hex box, updates the fields; valueEdited goes to the core
    // without passing through this class.
    connect(ui->binHexLineEdit, &qbinlineedit8::valueChanged, this, &QRegWidget8::onBinLineEditValueChanged);
    connect(ui->binHexLineEdit, &qbinlineedit8::valueEdited, core, &RegPageCore::applyEditedValue);
    connect(ui->loadRegsPushBtn, &QPushButton::clicked, this, &QRegWidget8::onLoadRegsPushBtnClicked);
    connect(ui->dumpRegsPushBtn, &QPushButton::clicked, this, &QRegWidget8::onDumpRegsPushBtnClicked);
    connect(ui->readRegsPushButton, &QPushButton::clicked, this, &QRegWidget8::onReadRegsPushBtnClicked);
    connect(ui->writeRegsPushButton, &QPushButton::clicked, this, &QRegWidget8::onWriteRegsPushBtnClicked);
    connect(ui->readAllRegsPushButton, &QPushButton::clicked, this, &QRegWidget8::onReadAllRegsPushBtnClicked);
    connect(ui->writeAllRegsPushButton, &QPushButton::clicked, this, &QRegWidget8::onWriteAllRegsPushBtnClicked);
    // Same action order as the 32-bit page: 0 read selected, 1 write selected, 2 read all, 3 write
    // all.
    connect(core->menuAction(0), &QAction::triggered, this, &QRegWidget8::onReadRegsPushBtnClicked);
    connect(core->menuAction(1), &QAction::triggered, this, &QRegWidget8::onWriteRegsPushBtnClicked);
    connect(core->menuAction(2), &QAction::triggered, this, &QRegWidget8::onReadAllRegsPushBtnClicked);
    connect(core->menuAction(3), &QAction::triggered, this, &QRegWidget8::onWriteAllRegsPushBtnClicked);
    connect(core, &RegPageCore::fieldBoxReturnPressed, this, &QRegWidget8::onTableWidgetValueChanged);
}

QRegWidget8::~QRegWidget8() = default;

QHID_Basic_Class *QRegWidget8::device() const
{
    return core->device();
}
void QRegWidget8::setDevice(QHID_Basic_Class *device)
{
    core->setDevice(device);
}
int QRegWidget8::regType() const
{
    return core->bank().regType();
}
bool QRegWidget8::autoWrite() const
{
    return core->autoWrite();
}
void QRegWidget8::setAutoWrite(bool on)
{
    core->setAutoWrite(on);
}
bool QRegWidget8::errorFlag() const
{
    return core->errorFlag();
}
RegBank &QRegWidget8::bank()
{
    return core->bank();
}
QMenu *QRegWidget8::contextMenu() const
{
    return core->contextMenu();
}
RegToolsMenu *QRegWidget8::tools() const
{
    return core->tools();
}
int QRegWidget8::currentRow() const
{
    return core->currentRow();
}
void QRegWidget8::setCurrentRow(int row)
{
    core->setCurrentRow(row);
}

bool QRegWidget8::readReg(uint32_t address, uint8_t *value)
{
    // The core reads into 32 bits and only the low byte is kept, e.g. 0x1A5 becomes 0xA5; *value
    // is untouched when the read fails.
    quint32 read = 0;
    const bool ok = core->readReg(address, &read);
    if (ok)
        *value = uint8_t(read);
    return ok;
}

bool QRegWidget8::writeReg(uint32_t address, uint8_t value)
{
    return core->writeReg(address, value);
}
void QRegWidget8::updateFieldsFromValue(uint8_t value)
{
    core->updateFieldsFromValue(value);
}
void QRegWidget8::composeValueFromFields()
{
    core->composeValueFromFields();
}

void QRegWidget8::onRegListWidgetMenu(QPoint pos)
{
    core->popUpMenu(pos);
}
void QRegWidget8::onBinLineEditValueChanged(uint8_t value)
{
    core->updateFieldsFromValue(value);
}
void QRegWidget8::onLoadRegsPushBtnClicked()
{
    core->load();
}
void QRegWidget8::onDumpRegsPushBtnClicked()
{
    core->dump();
}
void QRegWidget8::onReadRegsPushBtnClicked()
{
    core->readSelected();
}
void QRegWidget8::onReadAllRegsPushBtnClicked()
{
    core->readAll();
}
void QRegWidget8::onWriteRegsPushBtnClicked()
{
    core->writeSelected();
}
void QRegWidget8::onWriteAllRegsPushBtnClicked()
{
    core->writeAll();
}
void QRegWidget8::onTableWidgetValueChanged()
{
    core->composeValueFromFields();
}
void QRegWidget8::on_regListWidget_currentRowChanged(int currentRow)
{
    // Shows the fields and value of the newly selected register; setupUi connects this slot by its
    // name.
    core->showRegister(currentRow);
}
void QRegWidget8::on_regListWidget_itemDoubleClicked(QListWidgetItem *)
{
    // Double clicking any item reads the current register from the device.
    core->readCurrent();
}

void QRegWidget8::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        // retranslateUi runs before the core's retranslate so the core's texts are applied last.
        ui->retranslateUi(this);
        core->retranslate();
    }
    QWidget::changeEvent(event);
}
