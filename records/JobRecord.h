// SPDX-License-Identifier: Apache-2.0
#ifndef JOBRECORD_H
#define JOBRECORD_H

#include <QDateTime>
#include <QMetaType>
#include <QString>

// What one programming or test job leaves behind: which board got what,
// when, through which adapter, and with what result. A value; the store
// writes it as one row.
struct JobRecord
{
    enum class Result { Ok, Failed, Stopped };

    QString id;        // UUID without braces, unique across stations
    QDateTime started; // UTC
    QDateTime ended;   // UTC
    QString station;
    QString program;
    QString programVersion;
    QString linkKind; // "spi", "usb", "uart"
    QString linkPath; // HID node or serial port
    QString adapterSerial;
    QString adapterFirmware;
    QString chipId;                            // "0x2480"; empty when it was not read
    QString jobKind;                           // "flash", "otp", "crc-check", "mbist", ...
    QString parameters = QStringLiteral("{}"); // JSON object text
    QString imageName;
    qint64 imageSize = -1; // -1: no image
    QString imageSha256;   // lower-case hex
    QString imageCrc32;    // CRC-32/MPEG-2 of the whole image, "0x" and 8 hex digits
    Result result = Result::Failed;
    QString failureStep;
    QString failureText;
    qint64 durationMs = 0;
    QString rfFigures; // JSON object text; empty for jobs without RF figures

    // A record of a job of `kind` starting now: fresh id, start time,
    // station, program and version filled in.
    static JobRecord begin(const QString &kind);
    // Sets the end time, the duration and the outcome.
    void finish(Result outcome, const QString &step = QString(), const QString &text = QString());
    // Image name, size, SHA-256 and CRC-32/MPEG-2.
    void setImage(const QString &name, qint64 size, const QString &sha256, uint32_t crc32);

    // TARNLINK_STATION when set, else the host name.
    static QString defaultStation();
    static QString resultName(Result result);
    // False for a text that names no result.
    static bool parseResult(const QString &text, Result *result);
    // How times are kept: ISO 8601, milliseconds, UTC ("...Z"); these sort
    // as text in time order.
    static QString timeText(const QDateTime &time);
    static QDateTime parseTime(const QString &text);
};

Q_DECLARE_METATYPE(JobRecord)

#endif // JOBRECORD_H
