// SPDX-License-Identifier: Apache-2.0
#include "TracePcapFile.h"

#include "files/SafeFileWriter.h"

#include <pcap/pcap.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#ifdef Q_OS_WIN
#include <io.h> // dup, close: the C runtime's descriptor over the writer's handle
#else
#include <unistd.h>
#endif

TracePcapFile::TracePcapFile() = default;

TracePcapFile::~TracePcapFile()
{
    abandon();
}

bool TracePcapFile::open(const QString &path, int linkType, QString *error)
{
    abandon();
    filePath = path;
    dead = pcap_open_dead(linkType, SnapLength);
    if (!dead) {
        *error = QStringLiteral("%1: the capture library refused the link type %2").arg(path).arg(linkType);
        return false;
    }
    writer = std::make_unique<SafeFileWriter>(path, SafeFileWriter::Mode::Stream);
    if (!writer->open()) {
        *error = writer->errorString();
        abandon();
        return false;
    }
    // libpcap closes its stream itself, so it gets a descriptor of its own.
    const int descriptor = dup(writer->handle());
    FILE *stream = descriptor >= 0 ? fdopen(descriptor, "wb") : nullptr;
    if (!stream) {
        *error = systemError(errno);
        if (descriptor >= 0)
            ::close(descriptor);
        abandon();
        return false;
    }
    dumper = pcap_dump_fopen(dead, stream);
    if (!dumper) {
        *error = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(pcap_geterr(dead)));
        fclose(stream);
        abandon();
        return false;
    }
    // The file header goes out now: a disk that cannot take it fails here,
    // not on the first packet.
    if (!flushed()) {
        *error = writer->errorString();
        abandon();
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
    // time_t and suseconds_t on Linux, long in the timeval of Windows.
    header.ts.tv_sec = decltype(header.ts.tv_sec)(usSinceEpoch / 1000000);
    header.ts.tv_usec = decltype(header.ts.tv_usec)(usSinceEpoch % 1000000);
    header.len = bpf_u_int32(packet.size());
    header.caplen = bpf_u_int32(std::min(packet.size(), SnapLength));
    pcap_dump(reinterpret_cast<u_char *>(dumper), &header, reinterpret_cast<const u_char *>(packet.constData()));
    if (!flushed()) {
        *error = writer->errorString();
        return false;
    }
    return true;
}

// Every packet reaches the file before the next one is taken.
bool TracePcapFile::flushed()
{
    errno = 0;
    if (pcap_dump_flush(dumper) == 0 && !std::ferror(pcap_dump_file(dumper)))
        return true;
    writer->setWriteFailure(errno);
    return false;
}

bool TracePcapFile::close(QString *error)
{
    if (!writer)
        return true;
    const bool ok = (!dumper || flushed()) && (release(), writer->commit());
    if (!ok && error)
        *error = writer->errorString();
    writer.reset();
    return ok;
}

void TracePcapFile::abandon()
{
    release();
    if (writer)
        writer->abandon();
    writer.reset();
}

void TracePcapFile::release()
{
    if (dumper) {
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
