// SPDX-License-Identifier: Apache-2.0
#include "regs/RegPageCore.h"

#include "files/SafeFileWriter.h"
#include "regs/RegHex.h"
#include "regs/RegListDelegate.h"
#include "regs/RegsLog.h"
#include "widgets/QImgPushButton.h"

#include <QAction>
#include <QDateTime>
#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QTableWidget>

namespace {
const QString borderRule = QStringLiteral("border:1px solid gray;\n");
const QString dumpFilter = QStringLiteral("txt file(*.txt);;All File(*.*)");
constexpr int groupRole = Qt::StatusTipRole;  // 4
constexpr int recordRole = Qt::WhatsThisRole; // 5
constexpr int weightNormal = 50;
constexpr int weightBold = 75;
const QColor unknownText(0x80, 0x80, 0x80);
const QColor unknownBase(0xF2, 0xF2, 0xF2);

const QString fieldBoxUse = QStringLiteral(
    "Return: writes the register to the chip at once, composed from all fields (bits outside the fields are 0).\n"
    "Tab or a click elsewhere: keeps the value on the page as the register's pending value, marked \"not written\" "
    "in the list; Ws writes the selected registers' pending values, Wa all of them.");
const QString bitEditorUse =
    QStringLiteral("Return in the hex box: writes this value to the chip at once.\n"
                   "A bit clicked, or a value typed and left: kept on the page as the register's pending value, marked "
                   "\"not written\" in the list; Ws writes the selected registers' pending values, Wa all of them.");
const QString typeNames[] = {QString(), QStringLiteral("sfr"), QStringLiteral("dig"), QStringLiteral("ana")};

struct Sprite
{
    QImgPushButton *RegPageWidgets::*button;
    const char *image;
};
const Sprite sprites[] = {
    {&RegPageWidgets::loadRegsPushBtn, ":/image/reg_load4.png"},
    {&RegPageWidgets::dumpRegsPushBtn, ":/image/reg_dump4.png"},
    {&RegPageWidgets::readRegsPushButton, ":/image/reg_readsel4.png"},
    {&RegPageWidgets::writeRegsPushButton, ":/image/reg_writesel4.png"},
    {&RegPageWidgets::readAllRegsPushButton, ":/image/reg_readall4.png"},
    {&RegPageWidgets::writeAllRegsPushButton, ":/image/reg_writeall4.png"},
};
} // namespace

RegPageCore::RegPageCore(QWidget *page, const RegPageWidgets &widgets, const QString &iniFile)
    : QObject(page), m_page(page), m_w(widgets), m_bank(iniFile)
{
    setUpWidgets();
    fillRegisterList();
    buildMenu();
    connect(&m_bank.access(), &RegAccess::failed, this, &RegPageCore::showFailure);
    connect(&m_bank, &RegBank::accessing, this, &RegPageCore::followAccess);
    connect(&m_bank, &RegBank::recordChanged, this, &RegPageCore::mirrorRecord);
}

RegPageCore::~RegPageCore() = default;

int RegPageCore::currentRow() const
{
    return m_w.regListWidget->currentRow();
}

void RegPageCore::setCurrentRow(int row)
{
    m_w.regListWidget->setCurrentRow(row);
}

QAction *RegPageCore::menuAction(int index) const
{
    return m_menu->actions().value(index);
}

bool RegPageCore::readReg(quint32 address, quint32 *value)
{
    return tracked(m_bank.access().read(address, value) == RegAccessResult::Ok);
}

bool RegPageCore::writeReg(quint32 address, quint32 value)
{
    return tracked(m_bank.access().write(address, value) == RegAccessResult::Ok);
}

// The list reports the point in its viewport's coordinates.
void RegPageCore::popUpMenu(const QPoint &pos)
{
    m_menu->exec(m_w.regListWidget->viewport()->mapToGlobal(pos));
}

// A fresh register shows its defaults, unmarked; a known one its current
// value with the fields marked that differ from the previous value.
void RegPageCore::showRegister(int row)
{
    commitEdits();
    if (row < 0 || row >= m_bank.count()) {
        m_shownRow = -1; // what stays on screen takes no more edits
        return;
    }
    m_shownRow = row;
    m_unknownLook = m_bank.chipState(row).isUnknown();
    const bool fresh = !m_bank.record(row).has_value();
    const RegDetails details = m_bank.details(row);
    const RegValueRecord record = m_bank.makeCurrent(row, details);
    m_w.regNameValLabel->setText(details.name);
    m_w.regTypeValLabel->setText(details.type);
    m_w.regAddrValLabel->setText(details.addr);
    m_w.regAttrValLabel->setText(details.dir);

    QTableWidget *table = m_w.regTableWidget;
    table->setUpdatesEnabled(false);
    table->setRowCount(details.fields.size());
    for (int i = 0; i < details.fields.size(); ++i) {
        const RegField &field = details.fields.at(i);
        const FieldRow cells = fieldRow(i);
        cells.name->setText(field.name);
        cells.range->setText(field.bitRangeText);
        cells.description->setText(field.description);
        if (fresh) {
            cells.box->setText(field.defaultText);
            markBox(cells.box, Mark::None);
        } else {
            cells.box->setText(RegHex::unpadded(field.range.extract(record.current)));
            markBox(cells.box, field.range.changed(record.previous, record.current) ? Mark::Changed : Mark::None);
        }
        cells.box->findChild<QRegularExpressionValidator *>()->setRegularExpression(
            QRegularExpression(field.range.inputPattern()));
    }
    table->setUpdatesEnabled(true);
    m_w.showInBitEditor(record.current);
    showKnowledge(row);
}

void RegPageCore::updateFieldsFromValue(quint32 value)
{
    const int row = currentRow();
    if (row < 0)
        return;
    value = cutToRegWidth(value, m_bank.width());
    const std::optional<RegValueRecord> known = currentRecord();
    const RegValueRecord record{known ? known->current : 0, value};
    showFieldBoxes(record);
    if (m_autoWrite)
        m_errorFlag = !m_bank.writeValue(row, value);
    else
        m_bank.setPendingValue(row, value);
}

// Return in any field box rebuilds the whole register from all boxes; bits
// that no field covers become 0.
void RegPageCore::composeValueFromFields()
{
    const int row = currentRow();
    if (row < 0)
        return;
    const std::optional<RegValueRecord> known = currentRecord();
    const quint32 previous = known ? known->current : 0;
    quint32 value = 0;
    for (int i = 0; i < m_w.regTableWidget->rowCount(); ++i) {
        const FieldRow cells = fieldRow(i);
        const std::optional<RegBitRange> range = RegBitRange::parse(cells.range->text());
        if (!range)
            continue;
        value = range->insert(value, RegHex::parse(cells.box->text()), m_bank.width());
        markBox(cells.box, range->changed(previous, value) ? Mark::Changed : Mark::Unchanged);
        if (cells.box == m_page->focusWidget())
            cells.box->selectAll();
    }
    for (int i = 0; i < m_w.regTableWidget->rowCount(); ++i)
        fieldRow(i).box->setModified(false);
    m_w.showInBitEditor(value);
    if (m_autoWrite)
        m_errorFlag = !m_bank.writeValue(row, value);
    else
        m_bank.setPendingValue(row, value);
}

void RegPageCore::applyEditedValue(quint32 value)
{
    const int row = m_shownRow;
    if (row < 0 || currentRow() < 0)
        return;
    value = cutToRegWidth(value, m_bank.width());
    const std::optional<RegValueRecord> known = m_bank.record(row);
    if (known && known->current == value)
        return;
    showFieldBoxes(RegValueRecord{known ? known->current : 0, value});
    m_w.showInBitEditor(value);
    m_bank.setPendingValue(row, value);
}

void RegPageCore::appendLog(const QString &text)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("hh:mm:ss.zzz"));
    m_w.plainTextEdit_log->appendPlainText(QStringLiteral("[%1]%2").arg(stamp, text));
}

// A field left after typing: its value goes into the register's pending
// value, the other bits kept.
void RegPageCore::applyEditedBox(QLineEdit *box)
{
    if (!box->isModified())
        return;
    box->setModified(false);
    const int row = m_shownRow;
    if (row < 0 || currentRow() < 0)
        return;
    for (int i = 0; i < m_w.regTableWidget->rowCount(); ++i) {
        const FieldRow cells = fieldRow(i);
        if (cells.box != box)
            continue;
        const std::optional<RegBitRange> range = RegBitRange::parse(cells.range->text());
        const std::optional<RegValueRecord> known = m_bank.record(row);
        if (range && known)
            applyEditedValue(range->replace(known->current, RegHex::parse(box->text()), m_bank.width()));
        return;
    }
}

// Values typed and not yet left count as given before anything else happens.
void RegPageCore::commitEdits()
{
    for (int i = 0; i < m_w.regTableWidget->rowCount(); ++i)
        applyEditedBox(fieldRow(i).box);
    m_w.finishBitEditorEditing();
}

// A read value is shown and never written back.
void RegPageCore::readCurrent()
{
    commitEdits();
    const int row = currentRow();
    if (row < 0)
        return;
    m_errorFlag = !m_bank.readRow(row);
    if (!m_errorFlag)
        finishCommand(row);
}

void RegPageCore::readSelected()
{
    commitEdits();
    const QVector<int> rows = selectedRows();
    if (rows.isEmpty())
        return;
    const RegSequenceResult result = m_bank.readRows(rows);
    m_errorFlag = !result.ok();
    finishCommand(result.lastRow);
}

void RegPageCore::writeSelected()
{
    commitEdits();
    const QVector<int> rows = selectedRows();
    if (rows.isEmpty())
        return;
    const RegSequenceResult result = m_bank.writeRows(rows);
    m_errorFlag = !result.ok();
    finishCommand(result.lastRow);
}

void RegPageCore::readAll()
{
    commitEdits();
    const int remembered = currentRow();
    const RegSequenceResult result = m_bank.readAll();
    m_errorFlag = !result.ok();
    finishCommand(remembered);
}

void RegPageCore::writeAll()
{
    commitEdits();
    const int remembered = currentRow();
    const RegSequenceResult result = m_bank.writeAll();
    m_errorFlag = !result.ok();
    finishCommand(remembered);
}

// Loaded values only change the page; nothing goes to the chip.
void RegPageCore::load()
{
    commitEdits();
    const QString path =
        QFileDialog::getOpenFileName(m_page, QStringLiteral("Open register dump file"), QString(), dumpFilter);
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    const int remembered = currentRow();
    m_bank.load(file);
    finishCommand(remembered);
}

void RegPageCore::dump()
{
    commitEdits();
    const QString path =
        QFileDialog::getSaveFileName(m_page, QStringLiteral("Save register dump file"), QString(), dumpFilter);
    if (path.isEmpty())
        return;
    if (SafeFileWriter::isSameFile(path, m_bank.path())) {
        QMessageBox::warning(m_page, QStringLiteral("LMREG"),
                             QStringLiteral("The dump file cannot be the register definition file."));
        return;
    }
    QBuffer text;
    text.open(QIODevice::WriteOnly | QIODevice::Text);
    m_bank.dump(text);
    QString failure;
    if (!SafeFileWriter::writeFile(path, text.data(), &failure)) {
        qCWarning(lcRegs) << "register dump not written:" << failure;
        QMessageBox::warning(m_page, QStringLiteral("LMREG"), QStringLiteral("Dump not saved: %1").arg(failure));
    }
}

void RegPageCore::setUpWidgets()
{
    // Sub-windows draw no background, and the pages of the other tabs lie
    // maximized underneath.
    m_page->setAutoFillBackground(true);
    for (const Sprite &sprite : sprites)
        (m_w.*sprite.button)->setImage(QString::fromLatin1(sprite.image));
    QTableWidget *table = m_w.regTableWidget;
    table->horizontalHeader()->setSectionsClickable(true);
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_w.regListWidget->setItemDelegate(new RegListDelegate(m_w.regListWidget));
    m_w.plainTextEdit_log->setReadOnly(true);
    m_w.regStateLabel->setToolTip(spaceText());
    m_w.markBitEditor(false, bitEditorUse);
}

void RegPageCore::fillRegisterList()
{
    QListWidget *list = m_w.regListWidget;
    for (int row = 0; row < m_bank.count(); ++row) {
        auto *item = new QListWidgetItem(m_bank.entry(row).name, list);
        item->setData(groupRole, m_bank.entry(row).group);
        item->setData(recordRole, m_bank.entry(row).valueRecord);
        refreshEntryLook(row);
    }
}

void RegPageCore::buildMenu()
{
    m_menu = new QMenu(m_w.regListWidget);
    m_menu->addAction(QStringLiteral("Read  selected register(s)"));
    m_menu->addAction(QStringLiteral("Write selected register(s)"));
    m_menu->addAction(QStringLiteral("Read  all registers"));
    m_menu->addAction(QStringLiteral("Write all registers"));
}

// The cells of a table row; rows keep their widgets while the current
// register changes, so switching registers does not build new ones.
RegPageCore::FieldRow RegPageCore::fieldRow(int row)
{
    QTableWidget *table = m_w.regTableWidget;
    if (auto *box = qobject_cast<QLineEdit *>(table->cellWidget(row, 2))) {
        return {static_cast<QLabel *>(table->cellWidget(row, 0)), static_cast<QLabel *>(table->cellWidget(row, 1)), box,
                static_cast<QLabel *>(table->cellWidget(row, 3))};
    }
    FieldRow cells{new QLabel, new QLabel, new QLineEdit, new QLabel};
    cells.range->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cells.box->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    cells.box->setValidator(new QRegularExpressionValidator(cells.box));
    connect(cells.box, &QLineEdit::returnPressed, this, &RegPageCore::fieldBoxReturnPressed);
    connect(cells.box, &QLineEdit::editingFinished, this, [this, box = cells.box] { applyEditedBox(box); });
    table->setCellWidget(row, 0, cells.name);
    table->setCellWidget(row, 1, cells.range);
    table->setCellWidget(row, 2, cells.box);
    table->setCellWidget(row, 3, cells.description);
    return cells;
}

// Field boxes after a value update: each field marked changed or unchanged.
void RegPageCore::showFieldBoxes(const RegValueRecord &record)
{
    for (int i = 0; i < m_w.regTableWidget->rowCount(); ++i) {
        const FieldRow cells = fieldRow(i);
        const std::optional<RegBitRange> range = RegBitRange::parse(cells.range->text());
        if (!range)
            continue;
        cells.box->setText(RegHex::unpadded(range->extract(record.current)));
        markBox(cells.box, range->changed(record.previous, record.current) ? Mark::Changed : Mark::Unchanged);
    }
}

// After a command the given row is current: made current again when the
// command ended elsewhere, else brought up to date with its record.
void RegPageCore::finishCommand(int row)
{
    if (row != currentRow()) {
        setCurrentRow(row);
        return;
    }
    if (const std::optional<RegValueRecord> record = currentRecord()) {
        m_w.showInBitEditor(record->current);
        showFieldBoxes(*record);
    }
}

bool RegPageCore::tracked(bool ok)
{
    m_errorFlag = !ok;
    return ok;
}

QVector<int> RegPageCore::selectedRows() const
{
    QVector<int> rows;
    for (QListWidgetItem *item : m_w.regListWidget->selectedItems())
        rows.append(m_w.regListWidget->row(item));
    return rows;
}

// Taken from the address shown, as the engineer sees it.
quint32 RegPageCore::currentAddress() const
{
    return RegHex::parseAddress(m_w.regAddrValLabel->text());
}

std::optional<RegValueRecord> RegPageCore::currentRecord() const
{
    const int row = currentRow();
    return row < 0 ? std::nullopt : m_bank.record(row);
}

// The register a command is working on is shown while it is accessed, so a
// failure box stands over the register that failed.
void RegPageCore::followAccess(int row)
{
    if (row != currentRow())
        setCurrentRow(row);
    else
        finishCommand(row);
}

// The record role is never drawn; announcing its change would make the
// list lay out every entry again.
void RegPageCore::mirrorRecord(int row)
{
    QListWidgetItem *item = m_w.regListWidget->item(row);
    if (!item)
        return;
    {
        const QSignalBlocker quiet(m_w.regListWidget->model());
        item->setData(recordRole, m_bank.entry(row).valueRecord);
    }
    refreshEntryLook(row);
    if (row == m_shownRow)
        showKnowledge(row);
}

// Only looks that change are set: each announced change lays the list out again.
void RegPageCore::refreshEntryLook(int row)
{
    QListWidgetItem *item = m_w.regListWidget->item(row);
    if (!item)
        return;
    const bool unknown = m_bank.chipState(row).isUnknown();
    const QString tag = m_bank.isNotWritten(row) ? QStringLiteral("not written") : QString();
    if (item->data(RegListDelegate::TagRole).toString() != tag)
        item->setData(RegListDelegate::TagRole, tag);
    if (item->font().italic() != unknown) {
        QFont font = m_w.regListWidget->font();
        font.setItalic(unknown);
        item->setFont(font);
        item->setForeground(unknown ? QBrush(unknownText) : QBrush());
    }
    const QString tip = entryToolTip(row);
    if (item->toolTip() != tip)
        item->setToolTip(tip);
}

// The shown register's values: in italics on grey when the chip did not
// give them, with the reason in the tool tips and the state line.
void RegPageCore::showKnowledge(int row)
{
    const RegChipState &state = m_bank.chipState(row);
    const bool unknown = state.isUnknown();
    const QString reason = state.unknownReason();
    const QString prefix = reason.isEmpty() ? QString() : reason + QStringLiteral("\n");
    if (m_unknownLook != unknown) {
        m_unknownLook = unknown;
        for (int i = 0; i < m_w.regTableWidget->rowCount(); ++i) {
            QLineEdit *box = fieldRow(i).box;
            QFont font = box->font();
            font.setItalic(unknown);
            box->setFont(font);
        }
    }
    for (int i = 0; i < m_w.regTableWidget->rowCount(); ++i) {
        QLineEdit *box = fieldRow(i).box;
        QPalette palette; // inherited unless unknown
        if (unknown) {
            palette.setColor(QPalette::Text, unknownText);
            palette.setColor(QPalette::Base, unknownBase);
        }
        box->setPalette(palette);
        box->setToolTip(prefix + fieldBoxUse);
    }
    m_w.markBitEditor(unknown, prefix + bitEditorUse);
    m_w.regStateLabel->setText(stateText(row));
}

QString RegPageCore::entryToolTip(int row) const
{
    QStringList lines{spaceText()};
    const RegChipState &state = m_bank.chipState(row);
    if (state.isUnknown())
        lines << QStringLiteral("Unknown: ") + state.unknownReason();
    if (m_bank.isNotWritten(row))
        lines << QStringLiteral("Not written: the value on the page has not reached the chip.");
    return lines.join(QLatin1Char('\n'));
}

QString RegPageCore::stateText(int row) const
{
    const RegChipState &state = m_bank.chipState(row);
    const int digits = regWidthHexDigits(m_bank.width());
    QString text;
    switch (state.knowledge) {
    case RegChipState::Knowledge::Known:
        text = QStringLiteral("Chip value 0x%1 (last read or write).").arg(RegHex::padded(*state.chipValue, digits));
        break;
    case RegChipState::Knowledge::NeverRead:
        text = state.pendingGiven
                   ? QStringLiteral("Unknown: never read from the chip; the values shown were given on the page.")
                   : QStringLiteral("Unknown: never read from the chip; the values shown are the file's defaults.");
        break;
    case RegChipState::Knowledge::Failed:
        text = state.chipValue ? QStringLiteral("Unknown: %1 Last known chip value 0x%2.")
                                     .arg(state.failure, RegHex::padded(*state.chipValue, digits))
                               : QStringLiteral("Unknown: %1 The chip's value was never read.").arg(state.failure);
        break;
    }
    if (m_bank.isNotWritten(row))
        text += QStringLiteral(" Not written: the values shown have not reached the chip.");
    return text;
}

// The register pages reach the target chip's registers, never the SPI
// bridge's own registers of the download page.
QString RegPageCore::spaceText() const
{
    const int type = m_bank.regType();
    const QString name = type >= 1 && type <= 3 ? QStringLiteral(" (%1)").arg(typeNames[type]) : QString();
    return QStringLiteral("Target chip register, register type %1%2; not the SPI bridge's own registers "
                          "(DOWNLOAD page, Debug, REG)")
        .arg(type)
        .arg(name);
}

// The name of the register shown when the address is its own.
QString RegPageCore::registerLabel(quint32 address) const
{
    const QString hex = RegHex::padded(address & 0xFF, 2);
    if (m_shownRow >= 0 && (m_bank.details(m_shownRow).address() & 0xFF) == (address & 0xFF))
        return QStringLiteral("%1 (%2)").arg(m_bank.entry(m_shownRow).name, m_bank.details(m_shownRow).addr);
    return QStringLiteral("address 0x%1").arg(hex);
}

// Logged before the box opens, so the record is there once it is closed.
void RegPageCore::showFailure(RegAccessResult result, quint32 address)
{
    appendLog(QStringLiteral("%1 %2").arg(RegAccess::messageText(result), registerLabel(address)));
    QMessageBox::warning(m_page, RegAccess::messageTitle(result), RegAccess::messageText(result));
}

// Style sheets are applied only when they change: each one re-polishes the box.
void RegPageCore::markBox(QLineEdit *box, Mark mark) const
{
    QFont font;
    font.setItalic(m_unknownLook);
    QString sheet = borderRule;
    if (mark != Mark::None) {
        font.setWeight(mark == Mark::Changed ? weightBold : weightNormal);
        sheet.prepend(mark == Mark::Changed ? QStringLiteral("color: red;") : QStringLiteral("color: black;"));
    }
    box->setFont(font);
    if (box->styleSheet() != sheet)
        box->setStyleSheet(sheet);
}
