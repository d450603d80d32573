// SPDX-License-Identifier: Apache-2.0
#include "regs/RegAccess.h"

#include "link/QHID_Basic_Class.h"
#include "regs/RegsLog.h"

RegAccess::RegAccess(RegWidth width, int regType, QObject *parent) : QObject(parent), m_width(width), m_regType(regType)
{}

RegAccessResult RegAccess::read(quint32 address, quint32 *value)
{
    return access(Direction::Read, address, value);
}

RegAccessResult RegAccess::write(quint32 address, quint32 value)
{
    return access(Direction::Write, address, &value);
}

QString RegAccess::messageText(RegAccessResult result)
{
    switch (result) {
    case RegAccessResult::Ok: return QString();
    case RegAccessResult::NotConnected: return QStringLiteral("Device not connected.");
    case RegAccessResult::Busy: return QStringLiteral("Device busy,Please wait.");
    case RegAccessResult::WorkModeFailed: return QStringLiteral("Set work mode fail.");
    case RegAccessResult::ReadFailed: return QStringLiteral("Read failed.");
    case RegAccessResult::WriteFailed: return QStringLiteral("Write failed.");
    }
    return QString();
}

QString RegAccess::messageTitle(RegAccessResult result)
{
    return result == RegAccessResult::Busy ? QStringLiteral("warning") : QStringLiteral("LMREG");
}

// The busy flag is left alone when another user holds it, and is released
// only after the failure has been reported.
RegAccessResult RegAccess::access(Direction direction, quint32 address, quint32 *value)
{
    if (!m_device || !m_device->isOpen())
        return fail(RegAccessResult::NotConnected, address);
    if (m_device->isBusy())
        return fail(RegAccessResult::Busy, address);
    m_device->setBusy(true);
    RegAccessResult result = RegAccessResult::Ok;
    if (!m_device->setWorkMode(0))
        result = RegAccessResult::WorkModeFailed;
    else if (!transfer(direction, quint8(address & 0xFF), value))
        result = direction == Direction::Read ? RegAccessResult::ReadFailed : RegAccessResult::WriteFailed;
    if (result != RegAccessResult::Ok)
        fail(result, address);
    m_device->setBusy(false);
    return result;
}

RegAccessResult RegAccess::fail(RegAccessResult result, quint32 address)
{
    qCDebug(lcRegs) << "register" << Qt::hex << address << messageText(result);
    emit failed(result, address);
    return result;
}

bool RegAccess::transfer(Direction direction, quint8 address, quint32 *value)
{
    // Over the SPI bridge a type outside 1..3 still travels (operation byte 0)
    // but reaches no register: a write would seem to succeed and a read would
    // show bytes the chip never gave. Every link refuses it alike.
    if (m_regType < 1 || m_regType > 3) {
        qCDebug(lcRegs) << "reg type error" << m_regType;
        return false;
    }
    if (m_width == RegWidth::Bits32) {
        uint32_t word = *value;
        if (direction == Direction::Write)
            return m_device->writeReg32(m_regType, address, &word);
        if (!m_device->readReg32(m_regType, address, &word))
            return false;
        *value = word;
        return true;
    }
    uint8_t byte = uint8_t(*value);
    if (direction == Direction::Write)
        return m_device->writeReg8(m_regType, address, &byte);
    if (!m_device->readReg8(m_regType, address, &byte))
        return false;
    *value = byte;
    return true;
}
