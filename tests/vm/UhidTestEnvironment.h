#ifndef UHIDTESTENVIRONMENT_H
#define UHIDTESTENVIRONMENT_H

#include <QString>

// These tests need a kernel with uhid (the test VM, or a desktop with access
// to /dev/uhid); elsewhere they skip with the reason returned here.
class UhidTestEnvironment
{
public:
    // Empty when /dev/uhid can be opened for reading and writing.
    static QString missingReason();
};

#define SKIP_WITHOUT_UHID()                                              \
    do {                                                                 \
        const QString reason = UhidTestEnvironment::missingReason();     \
        if (!reason.isEmpty())                                           \
            QSKIP(qPrintable(reason));                                   \
    } while (false)

#endif // UHIDTESTENVIRONMENT_H
