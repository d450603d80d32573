// SPDX-License-Identifier: Apache-2.0
#include "regs/RegAccess.h"

#include <QCoreApplication>

#include "link/QHID_Basic_Class.h"
#include "regs/RegsLog.h"

// The device starts as null, so every read or write fails with NotConnected until setDevice() is
// called.
RegAccess::RegAccess(RegWidth width, int regType, QObject *parent)
    : QObject(parent), registerWidth(width), registerType(regType)
{}

RegAccessResult RegAccess::read(quint32 address, quint32 *value)
{
    return access(Direction::Read, address, value);
}

RegAccessResult RegAccess::write(quint32 address, quint32 value)
{
    // The value is taken by copy, so the shared pointer-based path gets an address to work on and
    // the caller's variable is left alone.
    return access(Direction::Write, address, &value);
}

QString RegAccess::messageText(RegAccessResult result)
{
    // Ok maps to an empty text; each failure gets a sentence translated under the "RegAccess"
    // context.
    switch (result) {
    case RegAccessResult::Ok: return QString();
    case RegAccessResult::NotConnected: return QCoreApplication::translate("RegAccess", "Device not connected.");
    case RegAccessResult::Busy: return QCoreApplication::translate("RegAccess", "Device busy,Please wait.");
    case RegAccessResult::WorkModeFailed: return QCoreApplication::translate("RegAccess", "Set work mode fail.");
    case RegAccessResult::ReadFailed: return QCoreApplication::translate("RegAccess", "Read failed.");
    case RegAccessResult::WriteFailed: return QCoreApplication::translate("RegAccess", "Write failed.");
    }
    // Reached only for a value outside the listed enumerators, such as one cast from a plain
    // integer.
    return QString();
}

QString RegAccess::messageTitle(RegAccessResult result)
{
    // Busy gets a title of its own; every other result, Ok included, shares the second title.
    return result == RegAccessResult::Busy ? QStringLiteral("warning") : QStringLiteral("LMREG");
}

// The busy flag is left alone when another user holds it, and is released
// only after the failure has been reported.
RegAccessResult RegAccess::access(Direction direction, quint32 address, quint32 *value)
{
    // A closed or missing device is reported before a busy one, and neither case sets or clears
    // the busy flag.
    if (!targetDevice || !targetDevice->isOpen())
        return fail(RegAccessResult::NotConnected, address);
    if (targetDevice->isBusy())
        return fail(RegAccessResult::Busy, address);
    // The flag stays set through the mode switch and the transfer, so no other access that checks
    // isBusy() can start between them.
    targetDevice->setBusy(true);
    RegAccessResult result = RegAccessResult::Ok;
    // Work mode 0 is set before every transfer, and a failure there skips the transfer. The
    // address is cut to its low byte: 0x1A5 reaches the device as 0xA5.
    if (!targetDevice->setWorkMode(0))
        result = RegAccessResult::WorkModeFailed;
    else if (!transfer(direction, quint8(address & 0xFF), value))
        result = direction == Direction::Read ? RegAccessResult::ReadFailed : RegAccessResult::WriteFailed;
    // The failure is logged and emitted while the flag is still held.
    if (result != RegAccessResult::Ok)
        fail(result, address);
    targetDevice->setBusy(false);
    return result;
}

RegAccessResult RegAccess::fail(RegAccessResult result, quint32 address)
{
    // The address is logged in hex, followed by the user-facing message.
    qCDebug(lcRegs) << "register" << Qt::hex << address << messageText(result);
    emit failed(result, address);
    return result;
}

bool RegAccess::transfer(Direction direction, quint8 address, quint32 *value)
{
    // Over the SPI bridge a type outside 1..3 still travels (operation byte 0)
    // but reaches no register: a write would seem to succeed and a read would
    // show bytes the chip never gave. Every link refuses it alike.
    if (registerType < 1 || registerType > 3) {
        // The caller turns this false into ReadFailed or WriteFailed, depending on the direction.
        qCDebug(lcRegs) << "reg type error" << registerType;
        return false;
    }
    if (registerWidth == RegWidth::Bits32) {
        // A read copies the word back only on success, so a failed read leaves the caller's value
        // untouched.
        uint32_t word = *value;
        if (direction == Direction::Write)
            return targetDevice->writeReg32(registerType, address, &word);
        if (!targetDevice->readReg32(registerType, address, &word))
            return false;
        *value = word;
        return true;
    }
    // Only the low byte goes out: writing 0x1234 sends 0x34. A successful read zero-extends the
    // byte into the value.
    uint8_t byte = uint8_t(*value);
    if (direction == Direction::Write)
        return targetDevice->writeReg8(registerType, address, &byte);
    if (!targetDevice->readReg8(registerType, address, &byte))
        return false;
    *value = byte;
    return true;
}
