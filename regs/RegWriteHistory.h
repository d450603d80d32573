// SPDX-License-Identifier: Apache-2.0
#ifndef REGWRITEHISTORY_H
#define REGWRITEHISTORY_H

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVector>

class RegBank;

// The last writes made through one bank, each with the value it replaced,
// so that the latest can be taken back. Only writes that succeeded are
// kept; another device clears the history (its chip may be another).
class RegWriteHistory : public QObject
{
    Q_OBJECT

public:
    struct Entry
    {
        QDateTime time;
        int row = -1;
        QString name;
        quint32 address = 0;
        quint32 oldValue = 0;
        quint32 newValue = 0;
    };

    static constexpr int Capacity = 50;

    explicit RegWriteHistory(RegBank &bank, QObject *parent = nullptr);

    // Oldest first.
    const QVector<Entry> &entries() const { return list; }
    bool canUndo() const { return !list.isEmpty(); }
    // Writes the latest entry's old value back, as a normal write of the
    // bank (which reports a failure as any write does). On success the entry
    // goes; on failure it stays. False when there was nothing to undo.
    bool undo();
    void clear();

signals:
    void changed();

private:
    void record(int row, quint32 replaced, quint32 value);

    RegBank &bank;
    QVector<Entry> list;
    bool undoing = false;
};

#endif // REGWRITEHISTORY_H
