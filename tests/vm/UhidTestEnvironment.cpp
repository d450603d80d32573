// SPDX-License-Identifier: Apache-2.0
#include "UhidTestEnvironment.h"

#include "sim/uhid/UhidDevice.h"

#include <QTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

QString UhidTestEnvironment::missingReason()
{
    // The probe opens the node read-write only to check access, and closes it at once.
    const int fd = ::open("/dev/uhid", O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return QString("/dev/uhid not usable here (%1): run through the test VM")
            .arg(QString::fromLocal8Bit(std::strerror(errno)));
    ::close(fd);
    // An empty string means uhid is usable, so SKIP_WITHOUT_UHID lets the test run.
    return QString();
}

bool UhidTestEnvironment::waitForAnswersCounted(std::initializer_list<const UhidDevice *> devices, int timeoutMs)
{
    // qWaitFor re-checks the condition while processing events and returns false if the time-out
    // passes first; an empty device list passes at once.
    return QTest::qWaitFor(
        [&] {
            for (const UhidDevice *device : devices) {
                if (!device->allOutputReportsAnswered())
                    return false;
            }
            return true;
        },
        timeoutMs);
}
