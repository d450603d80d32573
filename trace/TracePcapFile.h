// SPDX-License-Identifier: Apache-2.0
#ifndef TRACEPCAPFILE_H
#define TRACEPCAPFILE_H

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

class SafeFileWriter;

typedef struct pcap pcap_t;
typedef struct pcap_dumper pcap_dumper_t;

// One capture file written through libpcap. Every packet is flushed to the
// file as it is written, so a crash or kill loses at most the packet being
// written. A file that was there before is replaced only when the capture
// is closed whole; until then it stays as it was. Not thread-safe: the
// recorder serialises the calls.
class TracePcapFile
{
public:
    TracePcapFile();
    ~TracePcapFile();
    TracePcapFile(const TracePcapFile &) = delete;
    TracePcapFile &operator=(const TracePcapFile &) = delete;

    // linkType is a DLT_* value. On failure *error says why.
    bool open(const QString &path, int linkType, QString *error);
    // Appends one packet stamped with `usSinceEpoch` (microseconds since
    // 1970). False, with *error, when it could not be written completely.
    bool write(int64_t usSinceEpoch, const QByteArray &packet, QString *error);
    // Ends the capture and makes it the file; false, with *error, when the
    // last writes or the commit failed (an old file then stays).
    bool close(QString *error = nullptr);
    // Ends a capture that failed: an old file stays as it was.
    void abandon();
    bool isOpen() const { return dumper != nullptr; }

    static constexpr int SnapLength = 65535;

private:
    QString systemError(int errorNumber) const;
    bool flushed();
    void release();

    std::unique_ptr<SafeFileWriter> writer;
    pcap_t *dead = nullptr;
    pcap_dumper_t *dumper = nullptr;
    QString filePath;
};

#endif // TRACEPCAPFILE_H
