// SPDX-License-Identifier: Apache-2.0
#ifndef UHIDTESTENVIRONMENT_H
#define UHIDTESTENVIRONMENT_H

#include <QString>

#include <initializer_list>

class UhidDevice;

// These tests need a kernel with uhid (the test VM, or a desktop with access
// to /dev/uhid); elsewhere they skip with the reason returned here.
class UhidTestEnvironment
{
public:
    // Empty when /dev/uhid can be opened for reading and writing.
    static QString missingReason();

    // Waits until each device has counted the answer to every output report
    // it took (answers are counted after they are sent, so a host can read
    // one before it is counted). Sample the answer counters only after this.
    static bool waitForAnswersCounted(std::initializer_list<const UhidDevice *> devices, int timeoutMs = 10000);
};

#define SKIP_WITHOUT_UHID()                                                                                            \
    do {                                                                                                               \
        const QString reason = UhidTestEnvironment::missingReason();                                                   \
        if (!reason.isEmpty())                                                                                         \
            QSKIP(qPrintable(reason));                                                                                 \
    } while (false)

#endif // UHIDTESTENVIRONMENT_H
