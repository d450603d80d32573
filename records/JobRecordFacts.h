// SPDX-License-Identifier: Apache-2.0
#ifndef JOBRECORDFACTS_H
#define JOBRECORDFACTS_H

#include "JobRecord.h"

#include "link/LinkMode.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <functional>

class QHID_Basic_Class;

// Where a page hands the records of its jobs (the window's recorder).
using JobRecordSink = std::function<void(const JobRecord &)>;

// What the window and the command-line tool know of a job's link, adapter
// and image, put into its record the same way by both.
class JobRecordFacts
{
public:
    // Job kinds, as the records keep them.
    static constexpr const char *Flash = "flash";
    static constexpr const char *Otp = "otp";
    static constexpr const char *CrcCheck = "crc-check";
    static constexpr const char *Mbist = "mbist";
    static constexpr const char *RfContinuous = "rf-continuous";
    static constexpr const char *RfBer = "rf-ber";
    static constexpr const char *RfKmod = "rf-kmod";

    // "usb", "spi", "uart".
    static QString linkName(LinkMode link);
    // A record of a job of `kind` starting now, with the link's kind.
    static JobRecord begin(const QString &kind, LinkMode link);
    // Path, serial string of the adapter at `path` (the first of its kind
    // when empty) and, when the chip identifier check passed, the chip.
    static void setAdapter(JobRecord &record, LinkMode link, const QString &path, bool chipChecked);
    // The same for the adapter behind `device`; a serial link's path is its port.
    static void setDevice(JobRecord &record, const QHID_Basic_Class &device, bool chipChecked);
    // Name, size, SHA-256 and CRC-32/MPEG-2 of the image at `path`.
    static void setImage(JobRecord &record, const QString &path, const QByteArray &bytes);
    // A flash or OTP job's image and its parameters; the caller may add its own.
    static QJsonObject downloadParameters(const QString &path, const QByteArray &bytes, bool otp);
    static QString jsonText(const QJsonObject &object);

private:
    static void setChip(JobRecord &record, bool chipChecked);
};

#endif // JOBRECORDFACTS_H
