// SPDX-License-Identifier: Apache-2.0
#ifndef REGACCESS_H
#define REGACCESS_H

#include "regs/RegWidth.h"

#include <QObject>
#include <QString>

class QHID_Basic_Class;

// Outcome of one register access, in the order the checks are made.
enum class RegAccessResult { Ok, NotConnected, Busy, WorkModeFailed, ReadFailed, WriteFailed };

// One guarded register access on a device: connected, not busy, busy held
// for the access, work mode 0, then an 8- or 32-bit read or write of the
// register type (1 to 3; any other fails on every link). Pages and tools
// reach the chip's registers only through this.
class RegAccess : public QObject
{
    Q_OBJECT

public:
    RegAccess(RegWidth width, int regType, QObject *parent = nullptr);

    QHID_Basic_Class *device() const { return targetDevice; }
    void setDevice(QHID_Basic_Class *device) { targetDevice = device; }
    RegWidth width() const { return registerWidth; }
    int regType() const { return registerType; }

    // Only the low 8 bits of the address reach the device.
    RegAccessResult read(quint32 address, quint32 *value);
    RegAccessResult write(quint32 address, quint32 value);

    // The message a user sees for a failure, and the title of its box.
    static QString messageText(RegAccessResult result);
    static QString messageTitle(RegAccessResult result);

signals:
    // Emitted on each failure; while it is handled, a busy flag this access
    // set is still set.
    void failed(RegAccessResult result, quint32 address);

private:
    enum class Direction { Read, Write };
    RegAccessResult access(Direction direction, quint32 address, quint32 *value);
    RegAccessResult fail(RegAccessResult result, quint32 address);
    bool transfer(Direction direction, quint8 address, quint32 *value);

    QHID_Basic_Class *targetDevice = nullptr;
    RegWidth registerWidth;
    int registerType;
};

#endif // REGACCESS_H
