// SPDX-License-Identifier: Apache-2.0
#include "regs/RegWriteHistory.h"

#include "regs/RegBank.h"

RegWriteHistory::RegWriteHistory(RegBank &bank, QObject *parent) : QObject(parent), bank(bank)
{
    // Each write the bank reports adds an entry, and a device change empties the list.
    connect(&bank, &RegBank::written, this, &RegWriteHistory::record);
    connect(&bank, &RegBank::deviceChanged, this, &RegWriteHistory::clear);
}

void RegWriteHistory::record(int row, quint32 replaced, quint32 value)
{
    // The undo's own write is not a new step to take back.
    if (undoing)
        return;
    // At the capacity of 50, the oldest entry is dropped, so the 51st write pushes out the first.
    if (list.size() == Capacity)
        list.removeFirst();
    // The name and address are taken from the bank when the write happens.
    list.append(
        Entry{QDateTime::currentDateTime(), row, bank.entry(row).name, bank.details(row).address(), replaced, value});
    emit changed();
}

bool RegWriteHistory::undo()
{
    if (list.isEmpty())
        return false;
    const Entry latest = list.last();
    // The flag is set around the write so that its written report is not recorded; otherwise the
    // next undo would take back the undo itself.
    undoing = true;
    const bool written = bank.writeValue(latest.row, latest.oldValue);
    undoing = false;
    if (!written)
        return false;
    // The list is looked at again, since slots that run during the write can clear it.
    if (!list.isEmpty())
        list.removeLast();
    emit changed();
    return true;
}

void RegWriteHistory::clear()
{
    // An already empty list emits no changed signal.
    if (list.isEmpty())
        return;
    list.clear();
    emit changed();
}
