// SPDX-License-Identifier: Apache-2.0
#ifndef REGBANK_H
#define REGBANK_H

#include "regs/RegAccess.h"
#include "regs/RegChipState.h"
#include "regs/RegDefinitionFile.h"
#include "regs/RegDetails.h"
#include "regs/RegEntry.h"
#include "regs/RegValueRecord.h"
#include "regs/RegWidth.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

class QHID_Basic_Class;
class QIODevice;

// Where a command over several registers stopped.
struct RegSequenceResult
{
    int lastRow = -1;   // the last register the command reached, -1 for none
    int failedRow = -1; // the register whose access failed, -1 when all succeeded
    RegAccessResult failure = RegAccessResult::Ok;
    QString failedName; // name of the failed register

    bool ok() const { return failedRow < 0; }
};

// The registers of one definition file with what is known of their values,
// and the commands a page and a command-line tool share: read or write one,
// several or all registers (stopping at the first failure), dump and load.
class RegBank : public QObject
{
    Q_OBJECT

public:
    explicit RegBank(const QString &path, QObject *parent = nullptr);

    QString path() const { return filePath; }
    RegWidth width() const { return registerWidth; }
    int regType() const { return registerAccess.regType(); }
    RegAccess &access() { return registerAccess; }
    const RegAccess &access() const { return registerAccess; }
    // Another device may hold another chip: what was known of it is forgotten.
    void setDevice(QHID_Basic_Class *device);

    const RegDefinitionFile &definition() const { return file; }
    int count() const { return entries.size(); }
    const RegEntry &entry(int row) const { return entries.at(row); }
    QStringList names() const;
    // The register's group as the file holds it now.
    RegDetails details(int row) const;

    // The value record; empty for a register never shown, read, loaded or written.
    std::optional<RegValueRecord> record(int row) const;
    // A register becomes current: an empty record is filled with the default
    // as both previous and current value. Returns the record.
    RegValueRecord makeCurrent(int row, const RegDetails &details);
    // The register takes value v; its current value becomes the previous one.
    void setValue(int row, quint32 value);
    // Like setValue, for a value given on the page that the chip has not taken yet.
    void setPendingValue(int row, quint32 value);

    // What is known of the chip's copy of the register.
    const RegChipState &chipState(int row) const { return chip.at(row); }
    // The register's current value differs from what the chip is known to hold.
    bool isNotWritten(int row) const;
    void forgetChipValues();
    // The value the fields of the register compose: bits no field covers are 0.
    static quint32 composedValue(const RegDetails &details, quint32 value, RegWidth width);

    // Single registers: the read value is stored, or the composed value is
    // stored and written. False on failure (the access has reported it).
    bool readRow(int row);
    bool writeRow(int row);
    // Stores a value given on the page and writes it as it is.
    bool writeValue(int row, quint32 value);
    // Reads the register into its record; on failure the record stays.
    bool readValue(int row);
    // A value read of the register by someone else (a watch): stored as a
    // read of the bank stores it.
    void takeReadValue(int row, quint32 value);
    RegSequenceResult readRows(const QVector<int> &rows);
    RegSequenceResult writeRows(const QVector<int> &rows);
    RegSequenceResult readAll();
    RegSequenceResult writeAll();

    // One line per register in list order, each register made current first.
    bool dump(QIODevice &out);
    // Applies each line that names a register; nothing is written to the
    // chip. Returns the rows set, in line order. With `problems`, the lines
    // skipped or bent are reported.
    QVector<int> load(QIODevice &in, QVector<RegFileProblem> *problems = nullptr);
    // What the definition file's reader dropped or bent.
    QVector<RegFileProblem> definitionProblems() const { return file.problems(); }
    // All a check of the file finds: a file without [Register0] or whose
    // name gives no register type first, then what the reader dropped or bent.
    QVector<RegFileProblem> checkProblems() const;

signals:
    // A register of a read or write command is about to be accessed.
    void accessing(int row);
    // The record or what is known of the chip's copy changed.
    void recordChanged(int row);
    // A write succeeded; `replaced` is what the chip was known to hold
    // before (the page's value when the chip was never read).
    void written(int row, quint32 replaced, quint32 value);
    // setDevice() took another device: what was known of the chip is gone.
    void deviceChanged();

private:
    enum class Direction { Read, Write };
    bool accessRow(Direction direction, int row);
    RegSequenceResult run(Direction direction, const QVector<int> &rows);
    QVector<int> allRows() const;
    void storeRecord(int row, const RegValueRecord &record);
    bool noteAccess(Direction direction, int row, RegAccessResult result, quint32 value);

    QString filePath;
    RegDefinitionFile file;
    RegWidth registerWidth;
    RegAccess registerAccess;
    QVector<RegEntry> entries;
    QVector<RegChipState> chip;
    RegAccessResult lastFailure = RegAccessResult::Ok;
};

#endif // REGBANK_H
