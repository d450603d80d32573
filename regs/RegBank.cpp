// SPDX-License-Identifier: Apache-2.0
#include "regs/RegBank.h"

#include <QCoreApplication>

#include "regs/RegDumpReader.h"
#include "regs/RegDumpWriter.h"
#include "regs/RegHex.h"

#include <algorithm>

// Members initialise in declaration order, so the file is parsed before the width, the access and
// the entries are taken from it. The chip gets one state per entry, so a row indexes both vectors
// alike.
RegBank::RegBank(const QString &path, QObject *parent)
    : QObject(parent), filePath(path), file(path), registerWidth(file.registerWidth()),
      registerAccess(registerWidth, RegDefinitionFile::registerTypeOf(path)), entries(file.registerList()),
      chip(entries.size())
{
    // accessRow() returns only a bool, so the last reported failure is kept here for run() to say
    // why a row stopped.
    connect(&registerAccess, &RegAccess::failed, this, [this](RegAccessResult result) { lastFailure = result; });
}

void RegBank::setDevice(QHID_Basic_Class *device)
{
    // Passing the current device again keeps what is known of the chip and emits nothing.
    if (device == registerAccess.device())
        return;
    registerAccess.setDevice(device);
    // Each row's recordChanged comes before deviceChanged.
    forgetChipValues();
    emit deviceChanged();
}

QStringList RegBank::names() const
{
    QStringList list;
    list.reserve(entries.size());
    for (const RegEntry &entry : entries)
        list.append(entry.name);
    return list;
}

RegDetails RegBank::details(int row) const
{
    // The group is read from the file on every call; the row must be in 0..count()-1.
    return file.registerDetails(entries.at(row).group);
}

std::optional<RegValueRecord> RegBank::record(int row) const
{
    return entries.at(row).record(registerWidth);
}

RegValueRecord RegBank::makeCurrent(int row, const RegDetails &details)
{
    // An existing record is returned as it is; the details are used only to fill an empty one.
    if (const std::optional<RegValueRecord> known = record(row))
        return *known;
    // A default of 0x5A gives the record {0x5A, 0x5A}, which is stored and announced with
    // recordChanged.
    const quint32 defaultValue = details.defaultValue(registerWidth);
    const RegValueRecord fresh{defaultValue, defaultValue};
    storeRecord(row, fresh);
    return fresh;
}

void RegBank::setValue(int row, quint32 value)
{
    const std::optional<RegValueRecord> known = record(row);
    // The old current value becomes the previous one, or 0 when no record exists yet.
    storeRecord(row, RegValueRecord{known ? known->current : 0, cutToRegWidth(value, registerWidth)});
}

void RegBank::setPendingValue(int row, quint32 value)
{
    // The flag is set before the value is stored; only a successful access (took) clears it.
    chip[row].pendingGiven = true;
    setValue(row, value);
}

bool RegBank::isNotWritten(int row) const
{
    const std::optional<RegValueRecord> known = record(row);
    // Without a record there is nothing to compare, so this is false even when the pending flag is
    // set.
    return known && chip.at(row).isNotWritten(known->current);
}

void RegBank::forgetChipValues()
{
    // Every row is announced so that views refresh their chip columns.
    for (int row = 0; row < count(); ++row) {
        chip[row].forget();
        emit recordChanged(row);
    }
}

quint32 RegBank::composedValue(const RegDetails &details, quint32 value, RegWidth width)
{
    quint32 composed = 0;
    // Each field's bits are copied into an empty word. With fields 7:4 and 1:0, the value 0xFF
    // composes to 0xF3, and bits 3:2 go out as 0.
    for (const RegField &field : details.fields)
        composed = field.range.insert(composed, field.range.extract(value), width);
    return composed;
}

bool RegBank::readRow(int row)
{
    return accessRow(Direction::Read, row);
}

bool RegBank::writeRow(int row)
{
    return accessRow(Direction::Write, row);
}

bool RegBank::writeValue(int row, quint32 value)
{
    // replaced is the chip's known value, else the record's current value, else the definition's
    // default.
    const std::optional<quint32> chipBefore = chipState(row).chipValue;
    const std::optional<RegValueRecord> before = record(row);
    const quint32 replaced = chipBefore ? *chipBefore : before ? before->current : details(row).defaultValue(width());
    // The record is updated before the write, so after a failure the value stays visible and
    // pending.
    setValue(row, value);
    // The value is cut again, so what is sent and noted matches what setValue stored.
    value = cutToRegWidth(value, registerWidth);
    const bool ok = noteAccess(Direction::Write, row, registerAccess.write(details(row).address(), value), value);
    if (ok)
        emit written(row, replaced, value);
    return ok;
}

bool RegBank::readValue(int row)
{
    quint32 value = 0;
    // Only an Ok read is stored. On failure the record keeps its value and the chip state is
    // marked failed.
    const RegAccessResult result = registerAccess.read(details(row).address(), &value);
    if (result == RegAccessResult::Ok)
        setValue(row, value);
    return noteAccess(Direction::Read, row, result, value);
}

void RegBank::takeReadValue(int row, quint32 value)
{
    setValue(row, value);
    // The value is noted as an Ok read: the chip state becomes Known with this value and the
    // pending flag clears.
    noteAccess(Direction::Read, row, RegAccessResult::Ok, cutToRegWidth(value, registerWidth));
}

RegSequenceResult RegBank::readRows(const QVector<int> &rows)
{
    return run(Direction::Read, rows);
}

RegSequenceResult RegBank::writeRows(const QVector<int> &rows)
{
    return run(Direction::Write, rows);
}

RegSequenceResult RegBank::readAll()
{
    return run(Direction::Read, allRows());
}

RegSequenceResult RegBank::writeAll()
{
    return run(Direction::Write, allRows());
}

bool RegBank::dump(QIODevice &out)
{
    for (int row = 0; row < count(); ++row) {
        // Empty records are filled with defaults first, so a dump also stores them. The first
        // failed line ends the dump and returns false, leaving the earlier lines written.
        const RegValueRecord current = makeCurrent(row, details(row));
        if (!RegDumpWriter::writeLine(out, entries.at(row).name, current.current, registerWidth))
            return false;
    }
    return true;
}

QVector<int> RegBank::load(QIODevice &in, QVector<RegFileProblem> *problems)
{
    // The reader matches names against the list order, so each assignment's row indexes entries
    // directly.
    const RegDumpReader reader(names(), registerWidth);
    QVector<int> rows;
    for (const RegDumpReader::Assignment &assignment : reader.readAll(in, problems)) {
        const RegDetails regDetails = details(assignment.row);
        // Bits outside every field are found here: a value of 0x0F with fields covering only 0x03
        // reports 0xC.
        const quint32 uncovered = assignment.value & ~composedValue(regDetails, assignment.value, registerWidth);
        if (problems && uncovered != 0)
            problems->append(
                RegFileProblem{assignment.line,
                               QCoreApplication::translate("RegBank", "bits 0x%1 of %2 lie in no field of the "
                                                                      "definition: a write sends them as 0")
                                   .arg(RegHex::unpadded(uncovered), entries.at(assignment.row).name),
                               false});
        // A register never seen gets its default as the previous value, not 0, before the loaded
        // value is set.
        makeCurrent(assignment.row, regDetails);
        setPendingValue(assignment.row, assignment.value);
        rows.append(assignment.row);
    }
    // The reader's problems and the uncovered-bit notes are merged by line; stability keeps
    // same-line problems in the order they were found.
    if (problems)
        std::stable_sort(problems->begin(), problems->end(),
                         [](const RegFileProblem &a, const RegFileProblem &b) { return a.line < b.line; });
    return rows;
}

QVector<RegFileProblem> RegBank::checkProblems() const
{
    QVector<RegFileProblem> problems = definitionProblems();
    if (regType() == 0)
        problems.prepend(RegFileProblem{
            0, QCoreApplication::translate("RegBank", "its name says no register type (sfr, dig or ana)"), false});
    if (!file.groups().contains(QStringLiteral("Register0")))
        problems.prepend(
            RegFileProblem{0, QCoreApplication::translate("RegBank", "no [Register0] group, so no registers"), false});
    return problems;
}

// A read stores what the chip holds; a write stores the composed value
// before it goes out, so a failed write still shows the new value.
bool RegBank::accessRow(Direction direction, int row)
{
    const RegDetails regDetails = details(row);
    // A record is ensured before the access; a write sends its current value composed from the
    // fields.
    const RegValueRecord current = makeCurrent(row, regDetails);
    // Emitted before any device access, even when the access then fails.
    emit accessing(row);
    if (direction == Direction::Read)
        return readValue(row);
    return writeValue(row, composedValue(regDetails, current.current, registerWidth));
}

RegSequenceResult RegBank::run(Direction direction, const QVector<int> &rows)
{
    // Rows are accessed in the given order. On a failure lastRow equals failedRow; with no rows
    // lastRow stays -1 and the result is ok.
    RegSequenceResult result;
    for (int row : rows) {
        result.lastRow = row;
        if (!accessRow(direction, row)) {
            result.failedRow = row;
            // lastFailure was set by the failed signal during this accessRow(), since the access
            // emits it before returning.
            result.failure = lastFailure;
            result.failedName = entries.at(row).name;
            break;
        }
    }
    return result;
}

QVector<int> RegBank::allRows() const
{
    QVector<int> rows(count());
    for (int row = 0; row < count(); ++row)
        rows[row] = row;
    return rows;
}

// A failed write leaves its value pending; a failed read leaves the record.
bool RegBank::noteAccess(Direction direction, int row, RegAccessResult result, quint32 value)
{
    // On success the value becomes the chip's; on failure the last known chip value stays.
    RegChipState &state = chip[row];
    const bool ok = result == RegAccessResult::Ok;
    if (ok) {
        state.took(value);
    } else {
        state.failed(RegAccess::messageText(result));
        // A failed write marks the value as given on the page, so isNotWritten() holds even with
        // no chip value known. A failed read leaves the flag as it was.
        state.pendingGiven = state.pendingGiven || direction == Direction::Write;
    }
    emit recordChanged(row);
    return ok;
}

void RegBank::storeRecord(int row, const RegValueRecord &record)
{
    // The record is stored through the entry, with the bank's width.
    entries[row].setRecord(record, registerWidth);
    emit recordChanged(row);
}
