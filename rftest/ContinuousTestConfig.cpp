// SPDX-License-Identifier: Apache-2.0
#include "ContinuousTestConfig.h"

#include "link/QHID_Basic_Class.h"
#include "link/UsbAdapterProtocol.h"

using namespace UsbAdapterProtocol;

namespace {
constexpr uint8_t modePayload = 0xA0;
constexpr uint8_t modeNoAck = 0xB0;

// The block is sent with the length of the bytes given, not the block's own size.
bool sendBlock(QHID_Basic_Class *device, uint8_t cmd, const QByteArray &bytes)
{
    const RfCommandBlock block = rfCommandBlock(reinterpret_cast<const uint8_t *>(bytes.constData()), bytes.size());
    return device->sendCommand(cmd, 0, block.data(), bytes.size());
}
} // namespace

QString ContinuousTestConfig::lengthError() const
{
    // The limit depends on support256: a length of 40 passes with it and gives "Max length is 32"
    // without it.
    if (support256 && length > 256)
        return QStringLiteral("Max length is 256");
    if (!support256 && length > 32)
        return QStringLiteral("Max length is 32");
    return QString();
}

uint8_t ContinuousTestConfig::startCommand() const
{
    return receive ? CmdStartReceive : CmdStartSend;
}

QByteArray ContinuousTestConfig::startBytes() const
{
    // Bit 0 ackPayload, bit 1 multiPipe, bit 2 dynamicLen, bit 3 support256, the pipe from bit 5
    // up; ackPayload with writePipe 3 gives 0x01 | 0x60 = 0x61.
    const uint8_t options = uint8_t((ackPayload ? 0x01 : 0) | (multiPipe ? 0x02 : 0) | (dynamicLen ? 0x04 : 0)
                                    | (support256 ? 0x08 : 0) | (writePipe << 5));
    // Length, delay and times go as their low 8 bits each, the same cut expectedPackets() makes on
    // times.
    const uint8_t bytes[] = {0xF1,           0xFF,          noAck ? modeNoAck : modePayload, options, uint8_t(length),
                             uint8_t(delay), uint8_t(times)};
    return QByteArray(reinterpret_cast<const char *>(bytes), sizeof bytes);
}

LinkRequirement ContinuousTestConfig::linkRequirement()
{
    return LinkRequirement(QT_TRANSLATE_NOOP("LinkRequirement", "The continuous test"),
                           {LinkRequirement::Kind::UsbAdapter});
}

bool ContinuousTestConfig::sendStart(QHID_Basic_Class *device) const
{
    // The link is checked before any byte is sent, so a refused link sends nothing.
    if (!linkRequirement().isMetBy(device))
        return false;
    return sendBlock(device, startCommand(), startBytes());
}

bool ContinuousTestConfig::sendStop(QHID_Basic_Class *device)
{
    // Stop carries a single 0xFF byte and is not checked against the link requirement.
    return sendBlock(device, CmdStop, QByteArray(1, char(0xFF)));
}

int ContinuousTestConfig::fieldValue(const QString &text)
{
    // Text that is not a whole number, such as "" or "5x", gives 0 as well.
    return text.toInt();
}

QJsonObject ContinuousTestConfig::toJson() const
{
    return {{"direction", receive ? "recv" : "send"},
            {"noAck", noAck},
            {"ackPayload", ackPayload},
            {"multiPipe", multiPipe},
            {"dynamicLen", dynamicLen},
            {"support256", support256},
            {"length", length},
            {"delay", delay},
            {"times", times},
            {"writePipe", writePipe},
            {"expectedPackets", qint64(expectedPackets())}};
}
