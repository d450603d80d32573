// SPDX-License-Identifier: Apache-2.0
#include "UartSettings.h"

// Equal only when the port name and all five line settings match; operator!= negates this.
bool UartSettings::operator==(const UartSettings &other) const
{
    return portName == other.portName && baudRate == other.baudRate && dataBits == other.dataBits
           && parity == other.parity && stopBits == other.stopBits && flowControl == other.flowControl;
}
