// SPDX-License-Identifier: Apache-2.0
#ifndef TEXTFILEREADER_H
#define TEXTFILEREADER_H

#include <QByteArray>
#include <QString>
#include <optional>

// Reads a text input (a command file, a dump file) from any readable file:
// regular files, pipes, FIFOs, /dev/stdin, standard input. Bounded in size
// and line length, and NUL bytes are refused, so a stray binary or endless
// input ends with a clear reason instead of filling memory.
class TextFileReader
{
public:
    explicit TextFileReader(qint64 sizeLimit = DefaultSizeLimit, qint64 lineLimit = DefaultLineLimit);
    ~TextFileReader();
    TextFileReader(const TextFileReader &) = delete;
    TextFileReader &operator=(const TextFileReader &) = delete;

    // A directory or unreadable file fails with the system's reason; a
    // regular file larger than the size limit fails before anything is read.
    bool open(const QString &path);
    bool openStandardInput();

    // The next line with its line end, or empty at the end of the input and
    // on a failure (then failed() is true and errorString() says why).
    std::optional<QByteArray> readLine();
    // The rest of the input.
    std::optional<QByteArray> readAll();

    bool failed() const { return !error.isEmpty(); }
    QString errorString() const { return error; }
    // Number of the line readLine() returned last, counted from 1.
    int lineNumber() const { return lines; }

    static constexpr qint64 DefaultSizeLimit = 4 * 1024 * 1024;
    static constexpr qint64 DefaultLineLimit = 64 * 1024;

private:
    bool fill();
    bool fail(const QString &reason);
    bool adopt(int descriptor, bool owned);
    static QString systemReason(int errorNumber);

    // The system side, one file per platform (TextFileReaderPosix.cpp,
    // TextFileReaderWin.cpp); on Windows the descriptor is the C runtime's.
    struct Inspection
    {
        bool isFolder = false;
        qint64 regularFileSize = -1; // -1: not a regular file
    };
    static int openForReading(const QString &path, QString *reason);
    static bool inspect(int descriptor, Inspection *inspection, QString *reason);
    // Bytes read, 0 at the end of the input, -1 on a failure.
    static qint64 readSome(int descriptor, char *data, qint64 size, QString *reason);
    static void closeDescriptor(int descriptor);

    const qint64 sizeLimit;
    const qint64 lineLimit;
    int fd = -1;
    bool ownsDescriptor = false;
    bool atEnd = false;
    qint64 consumed = 0;
    int lines = 0;
    QByteArray buffer;
    QString error;
};

#endif // TEXTFILEREADER_H
