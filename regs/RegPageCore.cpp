// SPDX-License-Identifier: Apache-2.0
#include "regs/RegPageCore.h"

#include "files/SafeFileWriter.h"
#include "regs/RegHex.h"
#include "regs/RegListDelegate.h"
#include "regs/RegNumberParser.h"
#include "regs/RegSearchBar.h"
#include "regs/RegToolsMenu.h"
#include "regs/RegValueValidator.h"
#include "regs/RegsLog.h"
#include "widgets/QImgPushButton.h"

#include <QCoreApplication>
#include <QAction>
#include <QDateTime>
#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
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
// markBox uses the plain border for every mark except Refused, which gets the wider red border so
// a refused box stands out.
const QString borderRule = QStringLiteral("border:1px solid gray;\n");
const QString refusedBorderRule = QStringLiteral("border:2px solid red;\n");
const char *const dumpFilter = QT_TRANSLATE_NOOP("RegPageCore", "txt file(*.txt);;All File(*.*)");
// Standard item roles reused to carry each list entry's group and value record; fillRegisterList
// sets both, and mirrorRecord keeps the record role current.
constexpr int groupRole = Qt::StatusTipRole;  // 4
constexpr int recordRole = Qt::WhatsThisRole; // 5
// Weights markBox gives a field box: normal for an unchanged field, bold for a changed one.
constexpr int weightNormal = 50;
constexpr int weightBold = 75;
// Grey text on a grey base marks values the chip did not give: showKnowledge applies both to the
// field boxes, refreshEntryLook applies the text colour to list entries.
const QColor unknownText(0x80, 0x80, 0x80);
const QColor unknownBase(0xF2, 0xF2, 0xF2);
// While a watch flash lasts, this rule is appended to a box's style sheet and the property is set
// on the box, so markBox keeps the rule when it rebuilds the sheet; each flash lasts WatchFlashMs.
const QString watchFlashRule = QStringLiteral("background-color: #ffe27a;\n");
const char *const watchFlashProperty = "changedByWatch";
constexpr qint64 WatchFlashMs = 1000;
// Logical index of the dump column: fieldRow fills columns 0 to 3, and showDumpColumn adds this
// fifth column only while a dump is compared.
constexpr int dumpColumn = 4;
// The context menu's commands, in the order menuAction() counts them.
constexpr int CommandCount = 4;
// buildMenu adds these actions first and in this order, so menuAction(i) and applyMenuTexts reach
// them by index.
const char *const CommandTexts[CommandCount] = {
    QT_TRANSLATE_NOOP("RegPageCore", "Read  selected register(s)"),
    QT_TRANSLATE_NOOP("RegPageCore", "Write selected register(s)"),
    QT_TRANSLATE_NOOP("RegPageCore", "Read  all registers"),
    QT_TRANSLATE_NOOP("RegPageCore", "Write all registers"),
};
// Visual position the dump column is moved to, which puts it right after the value boxes and
// before the description.
constexpr int dumpColumnPlace = 3; // shown beside the value column
const QColor dumpDiffers(0x1F, 0x4E, 0xC8);

QString fieldBoxUse()
{
    return QCoreApplication::translate(
        "RegPageCore",
        "Return: writes the register to the chip at once, composed from all fields (bits outside the fields are 0).\n"
        "Tab or a click elsewhere: keeps the value on the page as the register's pending value, marked \"not written\" "
        "in the list; Ws writes the selected registers' pending values, Wa all of them.");
}
QString bitEditorUse()
{
    return QCoreApplication::translate(
        "RegPageCore",
        "Return in the hex box: writes this value to the chip at once.\n"
        "A bit clicked, or a value typed and left: kept on the page as the register's pending value, marked "
        "\"not written\" in the list; Ws writes the selected registers' pending values, Wa all of them.");
}
// Indexed by regType(); spaceText only reads indices 1 to 3, and index 0 stays empty.
const QString typeNames[] = {QString(), QStringLiteral("sfr"), QStringLiteral("dig"), QStringLiteral("ana")};

// A pointer to a button member of RegPageWidgets with its image, so setUpWidgets can set every
// button's image in a single loop.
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

// The order matters: setUpWidgets creates searchBar, which fillRegisterList and the problem report
// use, and the menu is built after the list so its tools see a filled bank.
RegPageCore::RegPageCore(QWidget *page, const RegPageWidgets &widgets, const QString &iniFile)
    : QObject(page), page(page), widgets(widgets), registerBank(iniFile)
{
    setUpWidgets();
    fillRegisterList();
    searchBar->showProblems(registerBank.checkProblems(), QFileInfo(iniFile).fileName());
    buildMenu();
    connect(&registerBank.access(), &RegAccess::failed, this, &RegPageCore::showFailure);
    connect(&registerBank, &RegBank::accessing, this, &RegPageCore::followAccess);
    connect(&registerBank, &RegBank::recordChanged, this, &RegPageCore::mirrorRecord);
    // flashClock's elapsed milliseconds are the time base for the flash end times kept in
    // flashEnds.
    flashClock.start();
    flashTimer.setSingleShot(true);
    connect(&flashTimer, &QTimer::timeout, this, &RegPageCore::endFlashes);
}

// The tools go first, quietly: a watch they stop reports to nobody.
RegPageCore::~RegPageCore()
{
    disconnect(toolsMenu.get(), nullptr, this, nullptr);
    // Destroyed in the body, before any member is destroyed, so the tools still find registerBank
    // while they shut down.
    toolsMenu.reset();
}

int RegPageCore::currentRow() const
{
    return widgets.regListWidget->currentRow();
}

void RegPageCore::setCurrentRow(int row)
{
    widgets.regListWidget->setCurrentRow(row);
}

QAction *RegPageCore::menuAction(int index) const
{
    // QList::value returns a null pointer for an index outside the menu's actions instead of
    // failing.
    return menu->actions().value(index);
}

bool RegPageCore::readReg(quint32 address, quint32 *value)
{
    // tracked stores whether this access failed in lastAccessFailed and passes the outcome on.
    return tracked(registerBank.access().read(address, value) == RegAccessResult::Ok);
}

bool RegPageCore::writeReg(quint32 address, quint32 value)
{
    return tracked(registerBank.access().write(address, value) == RegAccessResult::Ok);
}

// The list reports the point in its viewport's coordinates.
void RegPageCore::popUpMenu(const QPoint &pos)
{
    // exec blocks until the menu is closed, and the chosen action runs through its own
    // connections.
    menu->exec(widgets.regListWidget->viewport()->mapToGlobal(pos));
}

// A fresh register shows its defaults, unmarked; a known one its current
// value with the fields marked that differ from the previous value.
void RegPageCore::showRegister(int row)
{
    // Edits are committed first, while shownRow still names the register they were typed for,
    // since applyEditedBox takes the register from shownRow.
    commitEdits();
    if (row < 0 || row >= registerBank.count()) {
        shownRow = -1; // what stays on screen takes no more edits
        return;
    }
    // Flashes belong to the boxes of the register on the page; showing the same row again keeps
    // them.
    if (row != shownRow)
        endAllFlashes();
    shownRow = row;
    // Set before markBox runs below, since markBox takes the italic look from unknownLook.
    unknownLook = registerBank.chipState(row).isUnknown();
    // Checked before makeCurrent, whose record is then used for the values shown.
    const bool fresh = !registerBank.record(row).has_value();
    const RegDetails details = registerBank.details(row);
    const RegValueRecord record = registerBank.makeCurrent(row, details);
    showNames(details);

    QTableWidget *table = widgets.regTableWidget;
    // Updates stay off while the rows are refilled, so the table repaints once instead of after
    // each cell.
    table->setUpdatesEnabled(false);
    // Shrinking drops the surplus rows; a new row gets its widgets from fieldRow on first use.
    table->setRowCount(details.fields.size());
    for (int i = 0; i < details.fields.size(); ++i) {
        const RegField &field = details.fields.at(i);
        const FieldRow cells = fieldRow(i);
        cells.name->setText(field.name);
        cells.range->setText(field.bitRangeText);
        cells.description->setText(field.description);
        if (fresh) {
            cells.box->setText(RegHex::lowerCase(field.defaultText));
            markBox(cells.box, Mark::None);
        } else {
            cells.box->setText(RegHex::unpadded(field.range.extract(record.current)));
            markBox(cells.box, field.range.changed(record.previous, record.current) ? Mark::Changed : Mark::None);
        }
        // fieldRow gave each box its validator; the validator's pattern is replaced here to fit
        // the field shown in this row.
        cells.box->findChild<QRegularExpressionValidator *>()->setRegularExpression(
            QRegularExpression(field.range.inputPattern()));
    }
    table->setUpdatesEnabled(true);
    widgets.showInBitEditor(record.current);
    showKnowledge(row);
    showDumpColumn();
}

void RegPageCore::showNames(const RegDetails &details)
{
    widgets.regNameValLabel->setText(details.name);
    widgets.regTypeValLabel->setText(details.type);
    widgets.regAddrValLabel->setText(RegHex::lowerCase(details.addr));
    widgets.regAttrValLabel->setText(details.dir);
}

// After the page's form said its own texts again (which blanks the names
// and the state line), the texts made here follow; edits in progress stay.
void RegPageCore::retranslate()
{
    // The texts built in code are set again in the new language, and every list entry's tags and
    // tool tip are rebuilt.
    widgets.regStateLabel->setToolTip(spaceText());
    applyMenuTexts();
    toolsMenu->retranslate();
    for (int row = 0; row < registerBank.count(); ++row)
        refreshEntryLook(row);
    if (shownRow >= 0) {
        showNames(registerBank.details(shownRow));
        showKnowledge(shownRow);
    } else {
        // With no register shown, the bit editor gets only its usage tip, without the unknown
        // look.
        widgets.markBitEditor(false, bitEditorUse());
    }
    // The header item exists only while the dump column does.
    if (QTableWidgetItem *header = widgets.regTableWidget->horizontalHeaderItem(dumpColumn))
        showDumpHeaderTexts(header);
    showDumpColumn();
}

void RegPageCore::updateFieldsFromValue(quint32 value)
{
    const int row = currentRow();
    if (row < 0)
        return;
    // The value is cut to the register width before it is shown or stored.
    value = cutToRegWidth(value, registerBank.width());
    const std::optional<RegValueRecord> known = currentRecord();
    // The previous value is the known current value, or 0 when the register has no record, and the
    // fields are marked changed against it.
    const RegValueRecord record{known ? known->current : 0, value};
    showFieldBoxes(record);
    // With auto write on, the value goes to the chip at once and a failure is noted; otherwise it
    // is only kept as the pending value.
    if (autoWriteOn)
        lastAccessFailed = !registerBank.writeValue(row, value);
    else
        registerBank.setPendingValue(row, value);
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
    // Every box is parsed before anything is composed, so a refused box stops the whole write and
    // each refused box gets its mark.
    if (!allFieldBoxesTaken())
        return;
    quint32 value = 0;
    for (int i = 0; i < widgets.regTableWidget->rowCount(); ++i) {
        const FieldRow cells = fieldRow(i);
        const std::optional<RegBitRange> range = RegBitRange::parse(cells.range->text());
        if (!range)
            continue;
        // allFieldBoxesTaken has already parsed each box with a valid range, so the value here is
        // present. For example, fields [7:4]=3 and [1:0]=1 compose 0x31, with bits 3:2 left 0.
        value = range->insert(value, *fieldBoxValue(cells.box, *range), registerBank.width());
        markBox(cells.box, range->changed(previous, value) ? Mark::Changed : Mark::Unchanged);
        // The focused box is selected again so the next typing replaces its value.
        if (cells.box == page->focusWidget())
            cells.box->selectAll();
    }
    // Clearing the flags stops the editingFinished that follows Return from applying the boxes a
    // second time through applyEditedBox.
    for (int i = 0; i < widgets.regTableWidget->rowCount(); ++i)
        fieldRow(i).box->setModified(false);
    widgets.showInBitEditor(value);
    if (autoWriteOn)
        lastAccessFailed = !registerBank.writeValue(row, value);
    else
        registerBank.setPendingValue(row, value);
}

void RegPageCore::applyEditedValue(quint32 value)
{
    // The register is taken from shownRow, the one whose fields are on the page, not from the
    // list's current row.
    const int row = shownRow;
    if (row < 0 || currentRow() < 0)
        return;
    value = cutToRegWidth(value, registerBank.width());
    const std::optional<RegValueRecord> known = registerBank.record(row);
    // An edit that leaves the value as it is changes nothing, so no "not written" mark appears for
    // it.
    if (known && known->current == value)
        return;
    // Marked against the last known value, so only the fields the edit changed turn red.
    showFieldBoxes(RegValueRecord{known ? known->current : 0, value});
    widgets.showInBitEditor(value);
    registerBank.setPendingValue(row, value);
}

void RegPageCore::appendLog(const QString &text)
{
    // Each log line starts with the time to the millisecond in brackets, in the form
    // "[hh:mm:ss.zzz]" followed by the text.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("hh:mm:ss.zzz"));
    widgets.plainTextEdit_log->appendPlainText(QStringLiteral("[%1]%2").arg(stamp, text));
}

// A field left after typing: its value goes into the register's pending
// value, the other bits kept.
void RegPageCore::applyEditedBox(QLineEdit *box)
{
    if (!box->isModified())
        return;
    // Cleared before the checks, so an edit that is dropped or refused is not tried again by the
    // next commitEdits.
    box->setModified(false);
    const int row = shownRow;
    if (row < 0 || currentRow() < 0)
        return;
    for (int i = 0; i < widgets.regTableWidget->rowCount(); ++i) {
        const FieldRow cells = fieldRow(i);
        if (cells.box != box)
            continue;
        const std::optional<RegBitRange> range = RegBitRange::parse(cells.range->text());
        const std::optional<RegValueRecord> known = registerBank.record(row);
        // Without a parsed range or a record for the register, the edit is dropped.
        if (!range || !known)
            return;
        if (const std::optional<quint32> value = fieldBoxValue(box, *range))
            applyEditedValue(range->replace(known->current, *value, registerBank.width()));
        return;
    }
}

// Values typed and not yet left count as given before anything else happens.
void RegPageCore::commitEdits()
{
    for (int i = 0; i < widgets.regTableWidget->rowCount(); ++i)
        applyEditedBox(fieldRow(i).box);
    // The bit editor's own unfinished typing is handed on the same way.
    widgets.finishBitEditorEditing();
}

// A read value is shown and never written back.
void RegPageCore::readCurrent()
{
    commitEdits();
    const int row = currentRow();
    if (row < 0)
        return;
    // After a failed read the page is left as it was; the failure itself is reported through
    // showFailure.
    lastAccessFailed = !registerBank.readRow(row);
    if (!lastAccessFailed)
        finishCommand(row);
}

void RegPageCore::readSelected()
{
    commitEdits();
    const QVector<int> rows = selectedRows();
    if (rows.isEmpty())
        return;
    const RegSequenceResult result = registerBank.readRows(rows);
    lastAccessFailed = !result.ok();
    // The list ends on result.lastRow.
    finishCommand(result.lastRow);
}

void RegPageCore::writeSelected()
{
    commitEdits();
    const QVector<int> rows = selectedRows();
    if (rows.isEmpty())
        return;
    const RegSequenceResult result = registerBank.writeRows(rows);
    lastAccessFailed = !result.ok();
    finishCommand(result.lastRow);
}

void RegPageCore::readAll()
{
    commitEdits();
    // The current row is restored afterwards, because followAccess moves the list to each register
    // while it is accessed.
    const int remembered = currentRow();
    const RegSequenceResult result = registerBank.readAll();
    lastAccessFailed = !result.ok();
    finishCommand(remembered);
}

void RegPageCore::writeAll()
{
    commitEdits();
    const int remembered = currentRow();
    const RegSequenceResult result = registerBank.writeAll();
    lastAccessFailed = !result.ok();
    finishCommand(remembered);
}

// Loaded values only change the page; nothing goes to the chip.
void RegPageCore::load()
{
    commitEdits();
    const QString path =
        QFileDialog::getOpenFileName(page, QCoreApplication::translate("RegPageCore", "Open register dump file"),
                                     QString(), QCoreApplication::translate("RegPageCore", dumpFilter));
    if (path.isEmpty())
        return;
    QFile file(path);
    // A file that cannot be opened is passed over without a message.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    const int remembered = currentRow();
    registerBank.load(file);
    finishCommand(remembered);
}

void RegPageCore::dump()
{
    commitEdits();
    const QString path =
        QFileDialog::getSaveFileName(page, QCoreApplication::translate("RegPageCore", "Save register dump file"),
                                     QString(), QCoreApplication::translate("RegPageCore", dumpFilter));
    if (path.isEmpty())
        return;
    // The dump must not replace the file the registers were defined from.
    if (SafeFileWriter::isSameFile(path, registerBank.path())) {
        QMessageBox::warning(
            page, QStringLiteral("LMREG"),
            QCoreApplication::translate("RegPageCore", "The dump file cannot be the register definition file."));
        return;
    }
    // The dump is built in memory first, and SafeFileWriter then writes it to the path as a whole.
    QBuffer text;
    text.open(QIODevice::WriteOnly | QIODevice::Text);
    registerBank.dump(text);
    QString failure;
    if (!SafeFileWriter::writeFile(path, text.data(), &failure)) {
        qCWarning(lcRegs) << "register dump not written:" << failure;
        QMessageBox::warning(page, QStringLiteral("LMREG"),
                             QCoreApplication::translate("RegPageCore", "Dump not saved: %1").arg(failure));
    }
}

void RegPageCore::setUpWidgets()
{
    // Sub-windows draw no background, and the pages of the other tabs lie
    // maximized underneath.
    page->setAutoFillBackground(true);
    for (const Sprite &sprite : sprites)
        (widgets.*sprite.button)->setImage(QString::fromLatin1(sprite.image));
    QTableWidget *table = widgets.regTableWidget;
    table->horizontalHeader()->setSectionsClickable(true);
    table->horizontalHeader()->setStretchLastSection(true);
    // Columns and rows are sized to their contents, and the last column takes the remaining width.
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The delegate is parented to the list, so it is deleted with the list.
    widgets.regListWidget->setItemDelegate(new RegListDelegate(widgets.regListWidget));
    searchBar = new RegSearchBar(widgets.regListWidget);
    widgets.plainTextEdit_log->setReadOnly(true);
    widgets.regStateLabel->setToolTip(spaceText());
    widgets.markBitEditor(false, bitEditorUse());
}

void RegPageCore::fillRegisterList()
{
    QListWidget *list = widgets.regListWidget;
    // Entries are added in row order, so the search index lines up with the list rows.
    RegSearchIndex index;
    for (int row = 0; row < registerBank.count(); ++row) {
        const RegDetails details = registerBank.details(row);
        auto *item = new QListWidgetItem(registerBank.entry(row).name, list);
        item->setData(groupRole, registerBank.entry(row).group);
        item->setData(recordRole, registerBank.entry(row).valueRecord);
        item->setData(RegListDelegate::AddressRole, RegHex::addressText(details.address()));
        index.append(registerBank.entry(row).name, details);
        // Sets the new entry's tags, italic look and tool tip from the bank's state.
        refreshEntryLook(row);
    }
    searchBar->setIndex(index);
}

void RegPageCore::applyMenuTexts()
{
    // The texts are translated from their source strings each time, so retranslate picks up a new
    // language.
    for (int i = 0; i < CommandCount; ++i)
        menuAction(i)->setText(QCoreApplication::translate("RegPageCore", CommandTexts[i]));
    stopComparing->setText(tr("Stop comparing"));
}

void RegPageCore::buildMenu()
{
    menu = new QMenu(widgets.regListWidget);
    // Empty placeholders, given their texts by applyMenuTexts below.
    for (int i = 0; i < CommandCount; ++i)
        menu->addAction(QString());
    // The tools ask for the selection through this function whenever they need it, so they always
    // see the list's current selection.
    toolsMenu = std::make_unique<RegToolsMenu>(page, registerBank, [this] { return selectedRows(); });
    toolsMenu->addTo(menu);
    stopComparing = menu->addAction(QString());
    applyMenuTexts();
    // Disabled until a comparison starts; showComparison enables it from isComparing().
    stopComparing->setEnabled(false);
    connect(stopComparing, &QAction::triggered, toolsMenu.get(), &RegToolsMenu::stopComparing);
    connect(toolsMenu.get(), &RegToolsMenu::compared, this, &RegPageCore::showComparison);
    connect(toolsMenu.get(), &RegToolsMenu::watchStarted, this, &RegPageCore::takeWatchedValue);
    connect(toolsMenu.get(), &RegToolsMenu::watchedChange, this,
            [this](int row, quint32, quint32 value, const QVector<int> &fields) {
                takeWatchedValue(row, value);
                // Field indices refer to the table rows of the register on the page, so they flash
                // only when the watched row is the one shown.
                if (row == shownRow)
                    flashFields(fields);
            });
    connect(toolsMenu.get(), &RegToolsMenu::watchStopped, this, [this](const QString &message) {
        if (!message.isEmpty())
            appendLog(tr("Watch stopped: %1").arg(message));
    });
    // Values the tools changed behind the page's back are shown at once.
    for (QAction *action : {toolsMenu->undoAction(), toolsMenu->loadDumpAction()})
        connect(action, &QAction::triggered, this, [this] { finishCommand(currentRow()); });
}

// The cells of a table row; rows keep their widgets while the current
// register changes, so switching registers does not build new ones.
RegPageCore::FieldRow RegPageCore::fieldRow(int row)
{
    QTableWidget *table = widgets.regTableWidget;
    // A QLineEdit in column 2 means the row was built before; the other cells are cast without a
    // check because only this function places them.
    if (auto *box = qobject_cast<QLineEdit *>(table->cellWidget(row, 2))) {
        return {static_cast<QLabel *>(table->cellWidget(row, 0)), static_cast<QLabel *>(table->cellWidget(row, 1)), box,
                static_cast<QLabel *>(table->cellWidget(row, 3))};
    }
    // setCellWidget below gives the table ownership of the new widgets.
    FieldRow cells{new QLabel, new QLabel, new QLineEdit, new QLabel};
    cells.range->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cells.box->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    cells.box->setValidator(new RegValueValidator(cells.box));
    connect(cells.box, &QLineEdit::returnPressed, this, &RegPageCore::fieldBoxReturnPressed);
    // The box is captured by value, so each row's connection applies its own box.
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
    for (int i = 0; i < widgets.regTableWidget->rowCount(); ++i) {
        const FieldRow cells = fieldRow(i);
        const std::optional<RegBitRange> range = RegBitRange::parse(cells.range->text());
        if (!range)
            continue;
        cells.box->setText(RegHex::unpadded(range->extract(record.current)));
        markBox(cells.box, range->changed(record.previous, record.current) ? Mark::Changed : Mark::Unchanged);
    }
    // The dump column is refreshed as well, since whether a field differs from the dump follows
    // the value shown.
    showDumpColumn();
}

// After a command the given row is current: made current again when the
// command ended elsewhere, else brought up to date with its record.
void RegPageCore::finishCommand(int row)
{
    // Only the current row is changed in this branch; the boxes are not refilled here.
    if (row != currentRow()) {
        setCurrentRow(row);
        return;
    }
    // A row without a record leaves the page as it is.
    if (const std::optional<RegValueRecord> record = currentRecord()) {
        widgets.showInBitEditor(record->current);
        showFieldBoxes(*record);
    }
}

bool RegPageCore::tracked(bool ok)
{
    lastAccessFailed = !ok;
    return ok;
}

QVector<int> RegPageCore::selectedRows() const
{
    QVector<int> rows;
    // The rows come in the order selectedItems() lists them.
    for (QListWidgetItem *item : widgets.regListWidget->selectedItems())
        rows.append(widgets.regListWidget->row(item));
    return rows;
}

// Taken from the address shown, as the engineer sees it.
quint32 RegPageCore::currentAddress() const
{
    // Parsed from the label text that showNames set.
    return RegHex::parseAddress(widgets.regAddrValLabel->text());
}

std::optional<RegValueRecord> RegPageCore::currentRecord() const
{
    const int row = currentRow();
    return row < 0 ? std::nullopt : registerBank.record(row);
}

// The register a command is working on is shown while it is accessed, so a
// failure box stands over the register that failed.
void RegPageCore::followAccess(int row)
{
    // When the row is already current, the page is brought up to date in place instead.
    if (row != currentRow())
        setCurrentRow(row);
    else
        finishCommand(row);
}

// The record role is never drawn; announcing its change would make the
// list lay out every entry again.
void RegPageCore::mirrorRecord(int row)
{
    QListWidgetItem *item = widgets.regListWidget->item(row);
    if (!item)
        return;
    {
        // Blocking the model's signals hides this change from the view; the blocker ends with the
        // block, before refreshEntryLook, whose changes must be announced.
        const QSignalBlocker quiet(widgets.regListWidget->model());
        item->setData(recordRole, registerBank.entry(row).valueRecord);
    }
    refreshEntryLook(row);
    if (row == shownRow)
        showKnowledge(row);
}

// Only looks that change are set: each announced change lays the list out again.
void RegPageCore::refreshEntryLook(int row)
{
    QListWidgetItem *item = widgets.regListWidget->item(row);
    if (!item)
        return;
    const bool unknown = registerBank.chipState(row).isUnknown();
    const QString tag =
        registerBank.isNotWritten(row) ? QCoreApplication::translate("RegPageCore", "not written") : QString();
    if (item->data(RegListDelegate::TagRole).toString() != tag)
        item->setData(RegListDelegate::TagRole, tag);
    // The mark that the value differs from the compared dump, present only for rows in
    // differingRows.
    const QString diff = differingRows.contains(row) ? tr("≠ dump") : QString();
    if (item->data(RegListDelegate::DiffRole).toString() != diff)
        item->setData(RegListDelegate::DiffRole, diff);
    // The font and colour are changed only when the italic look flips; a default QBrush gives the
    // text back its usual colour.
    if (item->font().italic() != unknown) {
        QFont font = widgets.regListWidget->font();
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
    const RegChipState &state = registerBank.chipState(row);
    const bool unknown = state.isUnknown();
    const QString reason = state.unknownReason();
    // A known reason becomes the first line of every tool tip set below.
    const QString prefix = reason.isEmpty() ? QString() : reason + QStringLiteral("\n");
    // The box fonts change only when the look flips, since markBox already follows unknownLook for
    // later marks.
    if (unknownLook != unknown) {
        unknownLook = unknown;
        for (int i = 0; i < widgets.regTableWidget->rowCount(); ++i) {
            QLineEdit *box = fieldRow(i).box;
            QFont font = box->font();
            font.setItalic(unknown);
            box->setFont(font);
        }
    }
    for (int i = 0; i < widgets.regTableWidget->rowCount(); ++i) {
        QLineEdit *box = fieldRow(i).box;
        QPalette palette; // inherited unless unknown
        if (unknown) {
            palette.setColor(QPalette::Text, unknownText);
            palette.setColor(QPalette::Base, unknownBase);
        }
        box->setPalette(palette);
        // Every box gets the usage text and the accepted number forms, which also replaces a tip
        // left by an earlier refusal.
        box->setToolTip(prefix + fieldBoxUse() + QLatin1Char('\n') + RegNumberParser::rule());
    }
    widgets.markBitEditor(unknown, prefix + bitEditorUse());
    widgets.regStateLabel->setText(stateText(row));
}

QString RegPageCore::entryToolTip(int row) const
{
    // The address space note is always the first line, followed by whichever states apply.
    QStringList lines{spaceText()};
    const RegChipState &state = registerBank.chipState(row);
    if (state.isUnknown())
        lines << QCoreApplication::translate("RegPageCore", "Unknown: ") + state.unknownReason();
    if (registerBank.isNotWritten(row))
        lines << QCoreApplication::translate("RegPageCore",
                                             "Not written: the value on the page has not reached the chip.");
    if (differingRows.contains(row))
        lines << diffText(row);
    return lines.join(QLatin1Char('\n'));
}

QString RegPageCore::stateText(int row) const
{
    const RegChipState &state = registerBank.chipState(row);
    const int digits = regWidthHexDigits(registerBank.width());
    QString text;
    switch (state.knowledge) {
    // In the Known case a chip value is expected, since it is used without a check.
    case RegChipState::Knowledge::Known:
        text = QCoreApplication::translate("RegPageCore", "Chip value 0x%1 (last read or write).")
                   .arg(RegHex::padded(*state.chipValue, digits));
        break;
    case RegChipState::Knowledge::NeverRead:
        text = state.pendingGiven
                   ? QCoreApplication::translate(
                       "RegPageCore", "Unknown: never read from the chip; the values shown were given on the page.")
                   : QCoreApplication::translate(
                       "RegPageCore", "Unknown: never read from the chip; the values shown are the file's defaults.");
        break;
    case RegChipState::Knowledge::Failed:
        // A failure with an earlier known value names that value, otherwise it says the chip was
        // never read.
        text = state.chipValue
                   ? QCoreApplication::translate("RegPageCore", "Unknown: %1 Last known chip value 0x%2.")
                         .arg(state.failure, RegHex::padded(*state.chipValue, digits))
                   : QCoreApplication::translate("RegPageCore", "Unknown: %1 The chip's value was never read.")
                         .arg(state.failure);
        break;
    }
    if (registerBank.isNotWritten(row))
        text += QCoreApplication::translate("RegPageCore", " Not written: the values shown have not reached the chip.");
    return text;
}

// The register pages reach the target chip's registers, never the SPI
// bridge's own registers of the download page.
QString RegPageCore::spaceText() const
{
    const int type = registerBank.regType();
    // A type outside 1 to 3 gets no name, e.g. type 0 shows as "register type 0".
    const QString name = type >= 1 && type <= 3 ? QStringLiteral(" (%1)").arg(typeNames[type]) : QString();
    return QCoreApplication::translate("RegPageCore",
                                       "Target chip register, register type %1%2; not the SPI bridge's own registers "
                                       "(DOWNLOAD page, Debug, REG)")
        .arg(type)
        .arg(name);
}

// The name of the register shown when the address is its own.
QString RegPageCore::registerLabel(quint32 address) const
{
    const QString hex = RegHex::padded(address & 0xFF, 2);
    // Only the low 8 bits are compared: a shown register at 0x34 names the failure at 0x1234, and
    // a failure without a match reads "address 0x34".
    if (shownRow >= 0 && (registerBank.details(shownRow).address() & 0xFF) == (address & 0xFF))
        return QStringLiteral("%1 (%2)").arg(registerBank.entry(shownRow).name, registerBank.details(shownRow).addr);
    return QStringLiteral("address 0x%1").arg(hex);
}

// Logged before the box opens, so the record is there once it is closed.
void RegPageCore::showFailure(RegAccessResult result, quint32 address)
{
    appendLog(QStringLiteral("%1 %2").arg(RegAccess::messageText(result), registerLabel(address)));
    // The warning box is modal, so the log line and the box both report the same access.
    QMessageBox::warning(page, RegAccess::messageTitle(result), RegAccess::messageText(result));
}

// Style sheets are applied only when they change: each one re-polishes the box.
void RegPageCore::markBox(QLineEdit *box, Mark mark) const
{
    // A fresh font each time: italic follows unknownLook, Changed is bold red, Unchanged is normal
    // black, and None or Refused keep the default weight and colour.
    QFont font;
    font.setItalic(unknownLook);
    QString sheet = mark == Mark::Refused ? refusedBorderRule : borderRule;
    if (mark == Mark::Changed || mark == Mark::Unchanged) {
        font.setWeight(mark == Mark::Changed ? weightBold : weightNormal);
        sheet.prepend(mark == Mark::Changed ? QStringLiteral("color: red;") : QStringLiteral("color: black;"));
    }
    // A box that is flashing keeps its highlight when it is marked again.
    if (box->property(watchFlashProperty).toBool())
        sheet += watchFlashRule;
    box->setFont(font);
    if (box->styleSheet() != sheet)
        box->setStyleSheet(sheet);
}

// A box whose text is no number of its field's width is refused, with the
// reason in its tool tip; nothing is taken from it.
std::optional<quint32> RegPageCore::fieldBoxValue(QLineEdit *box, const RegBitRange &range)
{
    // The field's width limits the value, so a 4-bit field refuses "0x1F" with the largest value
    // 0xf.
    const RegNumberParser::Result result = RegNumberParser::parse(box->text(), range.width());
    if (result.ok())
        return result.value;
    markBox(box, Mark::Refused);
    box->setToolTip(tr("Refused, nothing written: %1").arg(result.problem) + QLatin1Char('\n')
                    + RegNumberParser::rule());
    return std::nullopt;
}

bool RegPageCore::allFieldBoxesTaken()
{
    // Every box is checked, not only up to the first refusal, so each refused box shows its mark
    // and reason.
    bool taken = true;
    for (int i = 0; i < widgets.regTableWidget->rowCount(); ++i) {
        const FieldRow cells = fieldRow(i);
        const std::optional<RegBitRange> range = RegBitRange::parse(cells.range->text());
        if (range && !fieldBoxValue(cells.box, *range))
            taken = false;
    }
    return taken;
}

// The list marks the registers whose value differs from the compared dump;
// only the marks that change are touched.
void RegPageCore::showComparison()
{
    QSet<int> now;
    for (const RegDiff::Difference &difference : toolsMenu->differences())
        now.insert(difference.row);
    // Both the old and the new rows are refreshed, so marks are removed as well as added: old {2,
    // 5} and new {5, 7} refresh 2, 5 and 7.
    QSet<int> touched = now;
    touched.unite(differingRows);
    differingRows = now;
    for (int row : qAsConst(touched))
        refreshEntryLook(row);
    stopComparing->setEnabled(toolsMenu->isComparing());
    showDumpColumn();
}

QString RegPageCore::diffText(int row) const
{
    const int digits = regWidthHexDigits(registerBank.width());
    const std::optional<RegValueRecord> known = registerBank.record(row);
    return tr("Differs from the compared dump: dump 0x%1, page 0x%2.")
        .arg(RegHex::padded(toolsMenu->dumpValues().value(row), digits),
             known ? RegHex::padded(known->current, digits) : tr("default"));
}

void RegPageCore::showDumpHeaderTexts(QTableWidgetItem *header) const
{
    header->setText(tr("DUMP(HEX)"));
    header->setToolTip(tr("The value of the field in the compared dump file"));
}

// While a dump is compared, the field table shows its values beside the
// current ones; fields that differ stand out.
void RegPageCore::showDumpColumn()
{
    QTableWidget *table = widgets.regTableWidget;
    if (!toolsMenu || !toolsMenu->isComparing()) {
        // Shrinking the column count removes the dump column together with its cells.
        if (table->columnCount() > dumpColumn)
            table->setColumnCount(dumpColumn);
        return;
    }
    if (table->columnCount() <= dumpColumn) {
        table->setColumnCount(dumpColumn + 1);
        auto *header = new QTableWidgetItem;
        showDumpHeaderTexts(header);
        table->setHorizontalHeaderItem(dumpColumn, header);
    }
    QHeaderView *header = table->horizontalHeader();
    // The column is moved to its place on every call, so it stands beside the values wherever the
    // header left it.
    if (header->visualIndex(dumpColumn) != dumpColumnPlace)
        header->moveSection(header->visualIndex(dumpColumn), dumpColumnPlace);
    const RegValueMap &dump = toolsMenu->dumpValues();
    // Nothing is shown from the dump when no register is shown or the shown register is not in the
    // dump.
    const bool inDump = shownRow >= 0 && dump.contains(shownRow);
    const std::optional<RegValueRecord> known = shownRow >= 0 ? registerBank.record(shownRow) : std::nullopt;
    for (int i = 0; i < table->rowCount(); ++i) {
        QTableWidgetItem *cell = table->item(i, dumpColumn);
        // Cells are made once and left read-only, since the item flags do not include editing.
        if (!cell) {
            cell = new QTableWidgetItem;
            cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            cell->setTextAlignment(Qt::AlignCenter);
            table->setItem(i, dumpColumn, cell);
        }
        const std::optional<RegBitRange> range = RegBitRange::parse(fieldRow(i).range->text());
        if (!inDump || !range) {
            cell->setText(QString());
            cell->setToolTip(tr("The register is not in the compared dump."));
            cell->setForeground(QBrush());
            continue;
        }
        const quint32 dumpField = range->extract(dump.value(shownRow));
        // A register without a record is never marked as differing.
        const bool differs = known && range->extract(known->current) != dumpField;
        cell->setText(RegHex::unpadded(dumpField));
        cell->setToolTip(differs ? tr("Differs from the value on the page") : tr("Same as the value on the page"));
        cell->setForeground(differs ? QBrush(dumpDiffers) : QBrush());
        // The font is taken from the table each time, so a cell that stops differing loses its
        // bold.
        QFont font = table->font();
        font.setBold(differs);
        cell->setFont(font);
    }
}

// A watched register's value is stored as a read's would be, so the page
// follows the chip.
void RegPageCore::takeWatchedValue(int row, quint32 value)
{
    // The bank stores the value as if it had been read.
    registerBank.takeReadValue(row, value);
    // The boxes are refreshed only when the watched register is both on the page and current in
    // the list.
    if (row == shownRow && row == currentRow())
        finishCommand(row);
}

// Fields a watch saw change stay highlighted for a second.
void RegPageCore::flashFields(const QVector<int> &fields)
{
    // The end time is counted on flashClock; a field flashed again gets a new end, which replaces
    // its old one in flashEnds.
    const qint64 end = flashClock.elapsed() + WatchFlashMs;
    for (int field : fields) {
        if (field < 0 || field >= widgets.regTableWidget->rowCount())
            continue;
        flashEnds.insert(field, end);
        QLineEdit *box = fieldRow(field).box;
        box->setProperty(watchFlashProperty, true);
        // The rule is appended only once, however often the field flashes.
        if (!box->styleSheet().contains(watchFlashRule))
            box->setStyleSheet(box->styleSheet() + watchFlashRule);
    }
    // endFlashes starts the timer for the earliest end still waiting.
    endFlashes();
}

// Ends the highlights whose second is over and waits for the next one.
void RegPageCore::endFlashes()
{
    const qint64 now = flashClock.elapsed();
    qint64 next = -1;
    // For example, with ends at 1500 and 1800 and now at 1600, the first flash ends and the timer
    // is started for 200 ms.
    for (auto it = flashEnds.begin(); it != flashEnds.end();) {
        if (it.value() > now) {
            next = next < 0 ? it.value() : qMin(next, it.value());
            ++it;
            continue;
        }
        QLineEdit *box = fieldRow(it.key()).box;
        box->setProperty(watchFlashProperty, false);
        // The property is cleared and the rule removed together, so a later markBox does not bring
        // the highlight back.
        box->setStyleSheet(box->styleSheet().remove(watchFlashRule));
        it = flashEnds.erase(it);
    }
    if (next >= 0)
        flashTimer.start(int(next - now));
    else
        flashTimer.stop();
}

void RegPageCore::endAllFlashes()
{
    // Setting every end time to 0 makes endFlashes treat each flash as over and stop the timer.
    for (auto it = flashEnds.begin(); it != flashEnds.end(); ++it)
        it.value() = 0;
    endFlashes();
}
