// SPDX-License-Identifier: Apache-2.0
#include "regs/RegToolsMenu.h"

#include "files/SafeFileWriter.h"
#include "regs/RegBank.h"
#include "regs/RegWatch.h"

#include <QAction>
#include <QDialog>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

RegToolsMenu::RegToolsMenu(QWidget *page, RegBank &bank, RowsProvider selectedRows)
    : QObject(page), page(page), bank(bank), selectedRows(std::move(selectedRows)), writes(bank),
      intervalMs(RegWatch::DefaultIntervalMs)
{
    // Parented to the page, so the menu's objects are deleted with it. The write history is built
    // on the same bank.
    makeActions();
    // Lets eventFilter see the page's Hide event and stop the watch.
    page->installEventFilter(this);
    connect(&writes, &RegWriteHistory::changed, this, &RegToolsMenu::refreshActions);
    // Changing the device stops a running watch.
    connect(&bank, &RegBank::deviceChanged, this, [this] { setWatching(false); });
    // Each changed register record updates that row's comparison mark.
    connect(&bank, &RegBank::recordChanged, this, &RegToolsMenu::refreshDifference);
}

RegToolsMenu::~RegToolsMenu() = default;

void RegToolsMenu::makeActions()
{
    compare = new QAction(this);
    loadDump = new QAction(this);
    exportValues = new QAction(this);
    watchToggle = new QAction(this);
    // Checkable: its toggled signal starts and stops the watch through setWatching.
    watchToggle->setCheckable(true);
    undoLast = new QAction(this);
    showHistory = new QAction(this);
    connect(compare, &QAction::triggered, this, &RegToolsMenu::chooseDumpToCompare);
    connect(loadDump, &QAction::triggered, this, &RegToolsMenu::loadComparedDump);
    connect(exportValues, &QAction::triggered, this, &RegToolsMenu::chooseExportFile);
    connect(watchToggle, &QAction::toggled, this, &RegToolsMenu::setWatching);
    connect(undoLast, &QAction::triggered, this, &RegToolsMenu::undo);
    connect(showHistory, &QAction::triggered, this, &RegToolsMenu::openHistory);
    retranslate();
}

void RegToolsMenu::retranslate()
{
    compare->setText(tr("Compare with dump..."));
    loadDump->setText(tr("Load dump values as pending"));
    exportValues->setText(tr("Export values..."));
    watchToggle->setText(tr("watch"));
    undoLast->setText(tr("Undo"));
    showHistory->setText(tr("Write history..."));
    // The undo tool tip is translated text as well, so it is rebuilt here.
    refreshActions();
}

void RegToolsMenu::addTo(QMenu *menu)
{
    menu->addSeparator();
    menu->addActions({compare, loadDump, exportValues, watchToggle, undoLast, showHistory});
}

void RegToolsMenu::refreshActions()
{
    // Loading the dump is enabled only while a compared dump has values.
    loadDump->setEnabled(!comparedValues.isEmpty());
    undoLast->setEnabled(writes.canUndo());
    if (writes.canUndo()) {
        const RegWriteHistory::Entry &latest = writes.entries().last();
        // The tool tip is built from the newest entry. For example, an old value 0x1F on a
        // register named CTRL gives "Write 0x1f back to CTRL".
        undoLast->setToolTip(tr("Write 0x%1 back to %2").arg(latest.oldValue, 0, 16).arg(latest.name));
    } else {
        undoLast->setToolTip(tr("No write to undo"));
    }
}

bool RegToolsMenu::compareWith(const QString &dumpPath)
{
    QFile file(dumpPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        warn(tr("Cannot read %1: %2").arg(dumpPath, file.errorString()));
        return false;
    }
    comparedValues = RegDiff::dumpValues(bank, file);
    // Only the rows the dump names are compared, against their current values in the bank.
    comparedDifferences =
        RegDiff::compare(bank, RegCurrentValues::of(bank, comparedValues.keys().toVector()), comparedValues);
    refreshActions();
    // Listeners redraw the comparison marks.
    emit compared();
    return true;
}

void RegToolsMenu::loadComparedDump()
{
    for (auto it = comparedValues.cbegin(); it != comparedValues.cend(); ++it) {
        // Each dumped row is made current with its details before its value is set as pending.
        // Nothing is written to the chip here.
        bank.makeCurrent(it.key(), bank.details(it.key()));
        bank.setPendingValue(it.key(), it.value());
    }
}

void RegToolsMenu::stopComparing()
{
    // Clearing the values also disables "Load dump values as pending" through refreshActions.
    comparedValues.clear();
    comparedDifferences.clear();
    refreshActions();
    emit compared();
}

// A register's value changed (read, written, loaded): its mark follows.
void RegToolsMenu::refreshDifference(int row)
{
    // A row outside the compared dump has no mark to update.
    if (!comparedValues.contains(row))
        return;
    // The row's old difference is removed, and the row alone is compared again. If it still
    // differs, it goes back at its sorted place. For example, with differences on rows 2, 5 and 9,
    // a changed row 5 that still differs returns between 2 and 9.
    comparedDifferences.erase(std::remove_if(comparedDifferences.begin(), comparedDifferences.end(),
                                             [row](const RegDiff::Difference &d) { return d.row == row; }),
                              comparedDifferences.end());
    const RegValueMap current{{row, RegCurrentValues::of(bank, row, bank.details(row))}};
    const QVector<RegDiff::Difference> now = RegDiff::compare(bank, current, {{row, comparedValues.value(row)}});
    if (!now.isEmpty()) {
        const auto place = std::lower_bound(comparedDifferences.begin(), comparedDifferences.end(), row,
                                            [](const RegDiff::Difference &d, int r) { return d.row < r; });
        comparedDifferences.insert(place, now.first());
    }
    emit compared();
}

bool RegToolsMenu::exportTo(const QString &path, RegExport::Format format)
{
    // Refuses to overwrite the register definition file itself with an export.
    if (SafeFileWriter::isSameFile(path, bank.path())) {
        warn(tr("%1 is the definition file itself.").arg(path));
        return false;
    }
    const RegExport::Origin origin{tr("the values of the register page"), std::nullopt};
    QString failure;
    // On failure, the writer fills in the reason shown in the warning.
    if (!SafeFileWriter::writeFile(path, RegExport::write(bank, format, origin), &failure)) {
        warn(tr("Export not saved: %1").arg(failure));
        return false;
    }
    return true;
}

bool RegToolsMenu::isWatching() const
{
    // A watcher object can exist after it has stopped, so running is checked too.
    return watcher && watcher->isRunning();
}

void RegToolsMenu::setWatching(bool on)
{
    if (!on) {
        if (watcher)
            watcher->stop();
        return;
    }
    // Re-entry from the toggled signal of setChecked(true) below ends here, because the watcher is
    // already running.
    if (isWatching())
        return;
    // The selection is taken once. RegWatch reports targets as indexes into watchedRows, and the
    // lambdas map them back to rows.
    watchedRows = selectedRows();
    if (watchedRows.isEmpty()) {
        // With nothing selected the toggle is unchecked again. Its toggled signal calls
        // setWatching(false).
        watchToggle->setChecked(false);
        return;
    }
    // Assigning the new watcher destroys any earlier one.
    watcher = std::make_unique<RegWatch>(bank, watchedRows);
    watcher->setInterval(intervalMs);
    connect(watcher.get(), &RegWatch::started, this,
            [this](int target, quint32 value) { emit watchStarted(watchedRows.at(target), value); });
    connect(watcher.get(), &RegWatch::changed, this,
            [this](int target, quint32 previous, quint32 value, const QVector<int> &fields) {
                emit watchedChange(watchedRows.at(target), previous, value, fields);
            });
    connect(watcher.get(), &RegWatch::stopped, this, [this](RegWatch::StopReason, const QString &message) {
        // Unchecking the toggle calls setWatching(false) through its toggled signal.
        watchToggle->setChecked(false);
        emit watchStopped(message);
    });
    // Started first, so the toggle's own signal finds it running.
    watcher->start();
    watchToggle->setChecked(true);
}

bool RegToolsMenu::undo()
{
    // A change in the history emits changed, which refreshes the undo action.
    return writes.undo();
}

// The watch runs only while the page shows.
bool RegToolsMenu::eventFilter(QObject *watched, QEvent *event)
{
    // Hiding the page stops the watch. The event still goes on to the page.
    if (watched == page && event->type() == QEvent::Hide)
        setWatching(false);
    return QObject::eventFilter(watched, event);
}

std::optional<RegExport::Format> RegToolsMenu::formatOfPath(const QString &path)
{
    // The suffix is lowercased, so "regs.JSON" gives Json. Any other suffix gives no format.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == "h")
        return RegExport::Format::C;
    if (suffix == "json")
        return RegExport::Format::Json;
    if (suffix == "csv")
        return RegExport::Format::Csv;
    return std::nullopt;
}

void RegToolsMenu::chooseDumpToCompare()
{
    const QString path = QFileDialog::getOpenFileName(page, tr("Compare with register dump file"), QString(),
                                                      tr("txt file(*.txt);;All File(*.*)"));
    if (!path.isEmpty())
        compareWith(path);
}

void RegToolsMenu::chooseExportFile()
{
    const QString cFilter = tr("C header (*.h)");
    const QString jsonFilter = tr("JSON (*.json)");
    const QString csvFilter = tr("CSV (*.csv)");
    QString chosenFilter;
    const QString path =
        QFileDialog::getSaveFileName(page, tr("Export register values"), QString(),
                                     QStringList{cFilter, jsonFilter, csvFilter}.join(";;"), &chosenFilter);
    if (path.isEmpty())
        return;
    std::optional<RegExport::Format> format = formatOfPath(path);
    // A known suffix wins over the chosen filter: "regs.csv" saved under the C filter is still
    // CSV. With no known suffix the filter decides, and C is the fallback.
    if (!format)
        format = chosenFilter == jsonFilter  ? RegExport::Format::Json
                 : chosenFilter == csvFilter ? RegExport::Format::Csv
                                             : RegExport::Format::C;
    // Failures have already been shown as warnings, so the result is not used.
    exportTo(path, *format);
}

void RegToolsMenu::openHistory()
{
    auto *dialog = new QDialog(page);
    // The dialog is shown non-modal and deletes itself when closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(tr("Write history"));
    auto *table = new QTableWidget(writes.entries().size(), 4, dialog);
    table->setHorizontalHeaderLabels({tr("TIME"), tr("REGISTER"), tr("OLD"), tr("NEW")});
    table->horizontalHeader()->setStretchLastSection(true);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Old and new values are zero-padded to the bank width's hex digit count. For example, 8
    // digits show 0x1F as 0000001f.
    const int digits = regWidthHexDigits(bank.width());
    // Newest first.
    for (int i = 0; i < writes.entries().size(); ++i) {
        // Reads the entries from the end, so row 0 is the newest write.
        const RegWriteHistory::Entry &entry = writes.entries().at(writes.entries().size() - 1 - i);
        table->setItem(i, 0, new QTableWidgetItem(entry.time.toString("hh:mm:ss.zzz")));
        table->setItem(
            i, 1, new QTableWidgetItem(QString("%1 (0x%2)").arg(entry.name).arg(entry.address, 2, 16, QChar('0'))));
        table->setItem(i, 2, new QTableWidgetItem(QString("%1").arg(entry.oldValue, digits, 16, QChar('0'))));
        table->setItem(i, 3, new QTableWidgetItem(QString("%1").arg(entry.newValue, digits, 16, QChar('0'))));
    }
    // Long register names are shown whole, not elided.
    table->resizeColumnsToContents();
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(table);
    dialog->resize(480, 320);
    dialog->show();
}

void RegToolsMenu::warn(const QString &text)
{
    QMessageBox::warning(page, QStringLiteral("LMREG"), text);
}
