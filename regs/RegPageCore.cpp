#include "regs/RegPageCore.h"

#include "files/SafeFileWriter.h"
#include "regs/RegHex.h"
#include "regs/RegsLog.h"
#include "widgets/QImgPushButton.h"

#include <QAction>
#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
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
    if (row < 0 || row >= m_bank.count())
        return;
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
        cells.box->findChild<QRegularExpressionValidator *>()->setRegularExpression(QRegularExpression(field.range.inputPattern()));
    }
    table->setUpdatesEnabled(true);
    m_w.showInBitEditor(record.current);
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
    m_bank.setValue(row, value);
    if (m_autoWrite)
        writeReg(currentAddress(), value);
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
    m_w.showInBitEditor(value);
    m_bank.setValue(row, value);
    if (m_autoWrite)
        writeReg(currentAddress(), value);
}

// A read value is shown and never written back.
void RegPageCore::readCurrent()
{
    const int row = currentRow();
    if (row < 0)
        return;
    m_errorFlag = !m_bank.readRow(row);
    if (!m_errorFlag)
        finishCommand(row);
}

void RegPageCore::readSelected()
{
    const QVector<int> rows = selectedRows();
    if (rows.isEmpty())
        return;
    const RegSequenceResult result = m_bank.readRows(rows);
    m_errorFlag = !result.ok();
    finishCommand(result.lastRow);
}

void RegPageCore::writeSelected()
{
    const QVector<int> rows = selectedRows();
    if (rows.isEmpty())
        return;
    const RegSequenceResult result = m_bank.writeRows(rows);
    m_errorFlag = !result.ok();
    finishCommand(result.lastRow);
}

void RegPageCore::readAll()
{
    const int remembered = currentRow();
    const RegSequenceResult result = m_bank.readAll();
    m_errorFlag = !result.ok();
    finishCommand(remembered);
}

void RegPageCore::writeAll()
{
    const int remembered = currentRow();
    const RegSequenceResult result = m_bank.writeAll();
    m_errorFlag = !result.ok();
    finishCommand(remembered);
}

// Loaded values only change the page; nothing goes to the chip.
void RegPageCore::load()
{
    const QString path = QFileDialog::getOpenFileName(m_page, QStringLiteral("Open register dump file"), QString(), dumpFilter);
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
    const QString path = QFileDialog::getSaveFileName(m_page, QStringLiteral("Save register dump file"), QString(), dumpFilter);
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
}

void RegPageCore::fillRegisterList()
{
    QListWidget *list = m_w.regListWidget;
    for (int row = 0; row < m_bank.count(); ++row) {
        auto *item = new QListWidgetItem(m_bank.entry(row).name, list);
        item->setData(groupRole, m_bank.entry(row).group);
        item->setData(recordRole, m_bank.entry(row).valueRecord);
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
    const QSignalBlocker quiet(m_w.regListWidget->model());
    item->setData(recordRole, m_bank.entry(row).valueRecord);
}

void RegPageCore::showFailure(RegAccessResult result)
{
    QMessageBox::warning(m_page, RegAccess::messageTitle(result), RegAccess::messageText(result));
}

// Style sheets are applied only when they change: each one re-polishes the box.
void RegPageCore::markBox(QLineEdit *box, Mark mark)
{
    QFont font;
    QString sheet = borderRule;
    if (mark != Mark::None) {
        font.setWeight(mark == Mark::Changed ? weightBold : weightNormal);
        sheet.prepend(mark == Mark::Changed ? QStringLiteral("color: red;") : QStringLiteral("color: black;"));
    }
    box->setFont(font);
    if (box->styleSheet() != sheet)
        box->setStyleSheet(sheet);
}
