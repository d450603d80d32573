// SPDX-License-Identifier: Apache-2.0
#ifndef SAFEFILEWRITER_H
#define SAFEFILEWRITER_H

#include <QByteArray>
#include <QString>

// Writes a file so that a failure never costs what was there. A regular
// file is written to a fresh file beside it, which takes its place only when
// every write, the flush to disk and the rename succeeded. Anything else (a
// device, a FIFO, a terminal, /dev/stdout and other descriptors of this
// process; on Windows NUL, CON, COM ports and pipes) is written in place and
// never replaced. The system parts live in SafeFileWriterPosix.cpp and
// SafeFileWriterWin.cpp.
class SafeFileWriter
{
public:
    enum class Mode {
        Whole,  // the file appears or changes only at commit()
        Stream, // a file that did not exist is written where it stays, so a
                // killed run leaves what was written; an existing file is
                // still replaced only at commit()
    };

    explicit SafeFileWriter(const QString &path, Mode mode = Mode::Whole);
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter &) = delete;
    SafeFileWriter &operator=(const SafeFileWriter &) = delete;

    bool open();
    // All bytes or false; after a failure every further write fails too.
    bool write(const QByteArray &bytes);
    // Makes what was written the file; false leaves the old file as it was.
    bool commit();
    // Drops what was written: the old file stays. A streamed file that did
    // not exist before keeps what reached it, as a killed run would leave it.
    void abandon();

    bool isOpen() const { return fd >= 0; }
    // The descriptor being written, for libraries that write through one (a
    // C runtime descriptor on Windows).
    int handle() const { return fd; }
    bool writesInPlace() const { return inPlace; }
    QString path() const { return targetPath; }
    // "<path>: <system reason>" of the first failure.
    QString errorString() const { return error; }
    // Records a failure of writes made through handle(); errno-style number.
    void setWriteFailure(int errorNumber);

    // The whole file in one go: open, write, commit.
    static bool writeFile(const QString &path, const QByteArray &bytes, QString *error);
    // True when both paths name one existing file (same device and inode;
    // volume and file index on Windows), whatever the names.
    static bool isSameFile(const QString &a, const QString &b);

private:
    bool fail(int errorNumber);
    void closeDescriptor();
    void removeTemporaryFile(); // deletes tempName and clears it
#ifdef Q_OS_WIN
    bool failSystem(unsigned long systemError); // a GetLastError() code
    bool adopt(void *systemHandle);
    bool openExisting(void *systemHandle);
    bool openReplacement(const QString &finalPath, bool replacesFile);
#else
    bool openReplacement(const QByteArray &finalPath, const struct stat *existing);
#endif

    QString targetPath;
    Mode mode;
    int fd = -1;
    bool inPlace = false;
    bool createdHere = false; // a streamed new file at its final path
#ifdef Q_OS_WIN
    QString finalName; // the file a replacement is renamed to
    QString tempName;  // the replacement being written, empty when none
#else
    QByteArray finalName; // the file a replacement is renamed to
    QByteArray tempName;  // the replacement being written, empty when none
#endif
    QString error;
};

#endif // SAFEFILEWRITER_H
