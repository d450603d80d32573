// SPDX-License-Identifier: Apache-2.0
#include "RfParameterCommands.h"

#include <QCoreApplication>

#include "RfTestLog.h"
#include "link/QHID_Basic_Class.h"
#include "link/UsbAdapterProtocol.h"

using namespace UsbAdapterProtocol;

namespace {
// Chip command "write register 0x05" (the channel), one data byte.
constexpr uint8_t writeChannelRegister = 0x25;
constexpr uint8_t powerRegister = 0x06;
constexpr uint8_t retransmitRegister = 0x04;
} // namespace

RfParameterCommands::RfParameterCommands(QHID_Basic_Class *device, QObject *parent) : RfProcedure(device, parent)
{}

LinkRequirement RfParameterCommands::linkRequirement()
{
    return LinkRequirement(QT_TRANSLATE_NOOP("LinkRequirement", "Update"), {LinkRequirement::Kind::UsbAdapter});
}

// Each setter checks the link itself, so a setter called alone is refused before anything is sent.
// The length passed is the number of listed bytes.
bool RfParameterCommands::send(uint8_t cmd, std::initializer_list<uint8_t> bytes)
{
    if (!linkCanRun(linkRequirement()))
        return false;
    const RfCommandBlock block = rfCommandBlock(bytes);
    return device->sendCommand(cmd, 0, block.data(), static_cast<int32_t>(bytes.size()));
}

bool RfParameterCommands::report(bool ok, const QString &okText, const QString &failText)
{
    // Each outcome is one message line, which RfProcedure also keeps in its log lines; a failure
    // also goes to the lcRfTest category as a warning.
    emit message(ok ? okText : failText);
    if (!ok)
        qCWarning(lcRfTest) << failText;
    return ok;
}

bool RfParameterCommands::setChannel(uint32_t channel)
{
    // uint8_t keeps only the low byte, so channel 300 goes out as 44; range checks are left to
    // RfParameters::rangeError.
    const bool ok = send(CmdWriteRegister, {writeChannelRegister, 0x01, uint8_t(channel)});
    return report(ok, QCoreApplication::translate("RfParameterCommands", "Set channel:%1 OK.").arg(channel),
                  QCoreApplication::translate("RfParameterCommands", "Set channel fail."));
}

// Power bits 1..0 go to bits 2..1 of the power register, bit 2 to its bit 4.
bool RfParameterCommands::setOutputPower(uint32_t power)
{
    // Two bit-field writes. For power 5 (binary 101), the first sends (5 << 1) & 0x06 = 0x02 and
    // the second sends 0x10 because bit 2 is set.
    bool ok = send(CmdBitField, {0xFF, 0xFF, powerRegister, 0x02, 0x01, uint8_t((power << 1) & 0x06)});
    if (ok) {
        // The 100 ms gap runs through the replaceable pause, and only after the first write
        // succeeds; if that write fails, the second is skipped.
        pause(PowerCommandGapMs);
        ok = send(CmdBitField, {0xFF, 0xFF, powerRegister, 0x04, 0x04, uint8_t((power & 4) ? 0x10 : 0x00)});
    }
    return report(ok, QCoreApplication::translate("RfParameterCommands", "Set output power:%1 OK.").arg(power),
                  QCoreApplication::translate("RfParameterCommands", "Set output power fail."));
}

bool RfParameterCommands::setArc(uint32_t arc)
{
    // Only the low four bits go out, so ARC 18 is sent as 0x02.
    const bool ok = send(CmdBitField, {0xFF, 0xFF, retransmitRegister, 0x03, 0x00, uint8_t(arc & 0x0F)});
    return report(ok, QCoreApplication::translate("RfParameterCommands", "Set ARC:%1 OK.").arg(arc),
                  QCoreApplication::translate("RfParameterCommands", "Set ARC fail."));
}

bool RfParameterCommands::setArd(uint32_t ard)
{
    // ARD moves to the upper nibble: ARD 3 is sent as 0x30.
    const bool ok = send(CmdBitField, {0xFF, 0xFF, retransmitRegister, 0x07, 0x04, uint8_t(ard << 4)});
    return report(ok, QCoreApplication::translate("RfParameterCommands", "Set ARD:%1 OK.").arg(ard),
                  QCoreApplication::translate("RfParameterCommands", "Set ARD fail."));
}

bool RfParameterCommands::setDataRate(int index)
{
    // A throwaway RfParameters only supplies the rate's name, so index 0 logs "1M" and sends 0x00,
    // and any other index logs "2M" and sends 0x01.
    RfParameters rate;
    rate.dataRateIndex = index;
    const bool ok = send(CmdDataRate, {uint8_t(index == 0 ? 0x00 : 0x01)});
    return report(ok, QCoreApplication::translate("RfParameterCommands", "Set %1 OK.").arg(rate.dataRateText()),
                  QCoreApplication::translate("RfParameterCommands", "Set %1 fail.").arg(rate.dataRateText()));
}

bool RfParameterCommands::sendAll(const RfParameters &p)
{
    // Checking once up front means a refused link gives a single refusal line. The && chain stops
    // at the first setter that fails.
    if (!linkCanRun(linkRequirement()))
        return false;
    return setChannel(p.channel) && setOutputPower(p.power) && setArc(p.arc) && setArd(p.ard)
           && setDataRate(p.dataRateIndex);
}
