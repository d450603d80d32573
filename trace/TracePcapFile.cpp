#include "TracePcapFile.h"

#include <QFile>

#include <pcap/pcap.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

TracePcapFile::~TracePcapFile()
{
    close();
}

bool TracePcapFile::open(const QString &path, int linkType, QString *error)
{
    close();
    filePath = path;
    dead = pcap_open_dead(linkType, SnapLength);
    if (!dead) {
        *error = QStringLiteral("%1: the capture library refused the link type %2").arg(path).arg(linkType);
        return false;
    }
    dumper = pcap_dump_open(dead, QFile::encodeName(path).constData());
    if (!dumper) {
        *error = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(pcap_geterr(dead)));
        close();
        return false;
    }
    // The file header goes out now: a disk that cannot take it fails here,
    // not on the first packet.
    if (pcap_dump_flush(dumper) != 0) {
        *error = systemError(errno);
        close();
        return false;
    }
    return true;
}

bool TracePcapFile::write(int64_t usSinceEpoch, const QByteArray &packet, QString *error)
{
    if (!dumper) {
        *error = QStringLiteral("%1: not open").arg(filePath);
        return false;
    }
    pcap_pkthdr header = {};
    header.ts.tv_sec = time_t(usSinceEpoch / 1000000);
    header.ts.tv_usec = suseconds_t(usSinceEpoch % 1000000);
    header.len = bpf_u_int32(packet.size());
    header.caplen = bpf_u_int32(std::min(packet.size(), SnapLength));
    pcap_dump(reinterpret_cast<u_char *>(dumper), &header, reinterpret_cast<const u_char *>(packet.constData()));
    errno = 0;
    if (pcap_dump_flush(dumper) != 0 || std::ferror(pcap_dump_file(dumper))) {
        *error = systemError(errno ? errno : EIO);
        return false;
    }
    return true;
}

void TracePcapFile::close()
{
    if (dumper) {
        // A failed last flush cannot be helped here; what reached the file
        // stays readable.
        pcap_dump_close(dumper);
        dumper = nullptr;
    }
    if (dead) {
        pcap_close(dead);
        dead = nullptr;
    }
}

QString TracePcapFile::systemError(int errorNumber) const
{
    return QStringLiteral("%1: %2").arg(filePath, QString::fromLocal8Bit(std::strerror(errorNumber)));
}
