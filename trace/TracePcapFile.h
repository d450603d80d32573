#ifndef TRACEPCAPFILE_H
#define TRACEPCAPFILE_H

#include <QByteArray>
#include <QString>

#include <cstdint>

typedef struct pcap pcap_t;
typedef struct pcap_dumper pcap_dumper_t;

// One capture file written through libpcap. Every packet is flushed to the
// file as it is written, so a crash or kill loses at most the packet being
// written. Not thread-safe: the recorder serialises the calls.
class TracePcapFile
{
public:
    TracePcapFile() = default;
    ~TracePcapFile();
    TracePcapFile(const TracePcapFile &) = delete;
    TracePcapFile &operator=(const TracePcapFile &) = delete;

    // linkType is a DLT_* value. On failure *error says why.
    bool open(const QString &path, int linkType, QString *error);
    // Appends one packet stamped with `usSinceEpoch` (microseconds since
    // 1970). False, with *error, when it could not be written completely.
    bool write(int64_t usSinceEpoch, const QByteArray &packet, QString *error);
    void close();
    bool isOpen() const { return dumper != nullptr; }

    static constexpr int SnapLength = 65535;

private:
    QString systemError(int errorNumber) const;

    pcap_t *dead = nullptr;
    pcap_dumper_t *dumper = nullptr;
    QString filePath;
};

#endif // TRACEPCAPFILE_H
