// SPDX-License-Identifier: Apache-2.0
// Writing files without losing what was there: replaced only when complete,
// devices and FIFOs written in place, failures reported with their reason.
#include "files/SafeFileWriter.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <future>
#include <sys/stat.h>
#ifdef Q_OS_WIN
#include "files/WindowsErrorText.h"
#include "support/WindowsAccess.h"
#include "support/WindowsPipe.h"

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>
#else
#include <unistd.h>
#endif

namespace {

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

#ifdef Q_OS_WIN
bool keepsAccessLists(const QString &path)
{
    const HANDLE file = CreateFileW(QDir::toNativeSeparators(path).toStdWString().c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    DWORD flags = 0;
    const bool known = file != INVALID_HANDLE_VALUE
                       && GetVolumeInformationByHandleW(file, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0);
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    return known && (flags & FILE_PERSISTENT_ACLS);
}

#else
bool isCharacterDevice(const char *path)
{
    struct stat info;
    return stat(path, &info) == 0 && S_ISCHR(info.st_mode);
}
#endif

} // namespace

class TestSafeFileWriter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void replacesOnlyWhenCommitted_data();
    void replacesOnlyWhenCommitted();
    void fullDiskKeepsTheOldFile();
    void keepsPermissionsOfTheOldFile();
    void deviceIsWrittenInPlace();
    void fullDeviceFails();
    void fifoIsWrittenInPlace();
#ifndef Q_OS_WIN
    void ownStandardOutputIsShared();
#endif
    void refusedTargets_data();
    void refusedTargets();
    void streamedNewFileStaysWhereItIs();
    void sameFileByIdentity();
#ifdef Q_OS_WIN
    void fileInUseKeepsItsContent();
#endif

private:
    QStringList leftovers() const;

    std::unique_ptr<QTemporaryDir> dir;
};

void TestSafeFileWriter::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

QStringList TestSafeFileWriter::leftovers() const
{
    return QDir(dir->path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

void TestSafeFileWriter::replacesOnlyWhenCommitted_data()
{
    QTest::addColumn<bool>("oldFile");
    QTest::addColumn<bool>("commit");
    QTest::newRow("new file, committed") << false << true;
    QTest::newRow("new file, abandoned") << false << false;
    QTest::newRow("old file, committed") << true << true;
    QTest::newRow("old file, abandoned") << true << false;
}

void TestSafeFileWriter::replacesOnlyWhenCommitted()
{
    QFETCH(bool, oldFile);
    QFETCH(bool, commit);
    const QString path = dir->filePath("out.txt");
    if (oldFile)
        QVERIFY(SafeFileWriter::writeFile(path, "old\n", nullptr));
    {
        SafeFileWriter writer(path);
        QVERIFY(writer.open());
        QVERIFY(!writer.writesInPlace());
        QVERIFY(writer.write("new "));
        QVERIFY(writer.write("text\n"));
        QCOMPARE(contentOf(path), oldFile ? QByteArray("old\n") : QByteArray("<missing>"));
        if (commit)
            QVERIFY2(writer.commit(), qPrintable(writer.errorString()));
    }
    const QByteArray expected = commit    ? QByteArray("new text\n")
                                : oldFile ? QByteArray("old\n")
                                          : QByteArray("<missing>");
    QCOMPARE(contentOf(path), expected);
    QCOMPARE(leftovers(), QFile::exists(path) ? QStringList{"out.txt"} : QStringList());
}

void TestSafeFileWriter::fullDiskKeepsTheOldFile()
{
    const QString path = dir->filePath("dump.txt");
    const QByteArray old(8192, 'o');
    QVERIFY(SafeFileWriter::writeFile(path, old, nullptr));
    SafeFileWriter writer(path);
    {
        SKIP_WITHOUT_FILE_SIZE_LIMIT();
        const FileSizeLimit limit(4096);
        QVERIFY(writer.open());
        QVERIFY(!writer.write(QByteArray(6000, 'n')));
        QVERIFY(!writer.write("more"));
        QVERIFY(!writer.commit());
    }
    QVERIFY2(writer.errorString().startsWith(path + ": ") && writer.errorString().contains("too large"),
             qPrintable(writer.errorString()));
    QCOMPARE(contentOf(path), old);
    QCOMPARE(leftovers(), QStringList{"dump.txt"});
}

void TestSafeFileWriter::keepsPermissionsOfTheOldFile()
{
    const QString path = dir->filePath("private.txt");
    QVERIFY(SafeFileWriter::writeFile(path, "old", nullptr));
#ifdef Q_OS_WIN
    // The access list is what the mode bits are on Linux.
    QVERIFY(SafeFileWriter::writeFile(dir->filePath("plain.txt"), "plain", nullptr));
    QVERIFY(makePrivate(path));
    const QString privateList = accessListOf(path);
    if (!keepsAccessLists(path) || privateList == accessListOf(dir->filePath("plain.txt")))
        QSKIP("this volume keeps no access lists (FAT, or Wine's emulation of them)");
    QVERIFY(SafeFileWriter::writeFile(path, "new", nullptr));
    QCOMPARE(accessListOf(path), privateList);
#else
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    QVERIFY(SafeFileWriter::writeFile(path, "new", nullptr));
    struct stat info;
    QVERIFY(stat(QFile::encodeName(path).constData(), &info) == 0);
    QCOMPARE(info.st_mode & 07777, mode_t(0600));
#endif
    QCOMPARE(contentOf(path), QByteArray("new"));
}

void TestSafeFileWriter::deviceIsWrittenInPlace()
{
#ifdef Q_OS_WIN
    SafeFileWriter writer("NUL");
    QVERIFY2(writer.open(), qPrintable(writer.errorString()));
    QVERIFY(writer.writesInPlace());
    QVERIFY(writer.write("discarded\n"));
    QVERIFY2(writer.commit(), qPrintable(writer.errorString()));
#else
    QString error;
    QVERIFY2(SafeFileWriter::writeFile("/dev/null", "discarded\n", &error), qPrintable(error));
    QVERIFY(isCharacterDevice("/dev/null"));
#endif
}

void TestSafeFileWriter::fullDeviceFails()
{
#ifdef Q_OS_WIN
    QSKIP("no full device on Windows");
#else
    if (!QFile::exists("/dev/full"))
        QSKIP("no /dev/full on this system");
    QString error;
    QVERIFY(!SafeFileWriter::writeFile("/dev/full", "lost\n", &error));
    QCOMPARE(error, QString("/dev/full: No space left on device"));
    QVERIFY(isCharacterDevice("/dev/full"));
#endif
}

void TestSafeFileWriter::fifoIsWrittenInPlace()
{
#ifdef Q_OS_WIN
    WindowsPipe pipe;
    QVERIFY(pipe.isValid());
    std::future<QByteArray> reader = std::async(std::launch::async, [&pipe] { return pipe.readAll(); });
    QString error;
    QVERIFY2(SafeFileWriter::writeFile(pipe.path(), "through the pipe\n", &error), qPrintable(error));
    QCOMPARE(reader.get(), QByteArray("through the pipe\n"));
#else
    const QString path = dir->filePath("pipe");
    QVERIFY(mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    std::future<QByteArray> reader = std::async(std::launch::async, [path] { return contentOf(path); });
    QString error;
    QVERIFY2(SafeFileWriter::writeFile(path, "through the pipe\n", &error), qPrintable(error));
    QCOMPARE(reader.get(), QByteArray("through the pipe\n"));
    struct stat info;
    QVERIFY(stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISFIFO(info.st_mode));
#endif
}

#ifndef Q_OS_WIN
// /dev/fd/N of this process is written through a duplicate of N, so what
// goes there follows what the process wrote itself.
void TestSafeFileWriter::ownStandardOutputIsShared()
{
    const QString path = dir->filePath("shared.txt");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(::write(file.handle(), "first\n", 6) == 6);
    QString error;
    QVERIFY2(SafeFileWriter::writeFile(QString("/dev/fd/%1").arg(file.handle()), "second\n", &error),
             qPrintable(error));
    QVERIFY(::write(file.handle(), "third\n", 6) == 6);
    file.close();
    QCOMPARE(contentOf(path), QByteArray("first\nsecond\nthird\n"));
}
#endif

void TestSafeFileWriter::refusedTargets_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("reason");
    QTest::newRow("directory") << "."
                               << "Is a directory";
#ifdef Q_OS_WIN
    QTest::newRow("missing folder") << "no-such-folder/out.txt" << windowsErrorText(ERROR_PATH_NOT_FOUND);
#else
    QTest::newRow("missing folder") << "no-such-folder/out.txt"
                                    << "No such file or directory";
#endif
    QTest::newRow("empty name") << ""
                                << "No such file or directory";
}

void TestSafeFileWriter::refusedTargets()
{
    QFETCH(QString, target);
    QFETCH(QString, reason);
    const QString path = target.isEmpty() ? QString() : dir->filePath(target);
    SafeFileWriter writer(path);
    QVERIFY(!writer.open());
    QVERIFY2(writer.errorString().endsWith(": " + reason), qPrintable(writer.errorString()));
    QVERIFY(!writer.write("x"));
    QVERIFY(!writer.commit());
    QVERIFY(leftovers().isEmpty());
}

void TestSafeFileWriter::streamedNewFileStaysWhereItIs()
{
    const QString path = dir->filePath("capture.pcap");
    {
        SafeFileWriter writer(path, SafeFileWriter::Mode::Stream);
        QVERIFY(writer.open());
        QVERIFY(writer.write("recorded"));
        QCOMPARE(contentOf(path), QByteArray("recorded"));
        writer.abandon();
    }
    QCOMPARE(contentOf(path), QByteArray("recorded"));
    // An existing capture is only replaced by a complete one.
    SafeFileWriter second(path, SafeFileWriter::Mode::Stream);
    QVERIFY(second.open());
    QVERIFY(second.write("again"));
    QCOMPARE(contentOf(path), QByteArray("recorded"));
    second.abandon();
    QCOMPARE(contentOf(path), QByteArray("recorded"));
    QCOMPARE(leftovers(), QStringList{"capture.pcap"});
}

void TestSafeFileWriter::sameFileByIdentity()
{
    const QString path = dir->filePath("bank_dig.ini");
    QVERIFY(SafeFileWriter::writeFile(path, "[Register0]\n", nullptr));
#ifdef Q_OS_WIN
    // QFile::link makes a shortcut there, not a link; names differing in
    // case and separators name the same file instead.
    QVERIFY(CreateHardLinkW(QDir::toNativeSeparators(dir->filePath("hard.ini")).toStdWString().c_str(),
                            QDir::toNativeSeparators(path).toStdWString().c_str(), nullptr));
    QVERIFY(SafeFileWriter::isSameFile(path, QDir::toNativeSeparators(dir->filePath("BANK_DIG.INI"))));
#else
    QVERIFY(QFile::link(path, dir->filePath("link.ini")));
    QVERIFY(::link(QFile::encodeName(path).constData(), QFile::encodeName(dir->filePath("hard.ini")).constData()) == 0);
    QVERIFY(SafeFileWriter::isSameFile(path, dir->filePath("link.ini")));
#endif
    QVERIFY(SafeFileWriter::isSameFile(path, dir->filePath("hard.ini")));
    QVERIFY(SafeFileWriter::isSameFile(path, dir->filePath("./../") + QDir(dir->path()).dirName() + "/bank_dig.ini"));
    QVERIFY(!SafeFileWriter::isSameFile(path, dir->filePath("other.ini")));
    QVERIFY(SafeFileWriter::writeFile(dir->filePath("copy.ini"), "[Register0]\n", nullptr));
    QVERIFY(!SafeFileWriter::isSameFile(path, dir->filePath("copy.ini")));
}

#ifdef Q_OS_WIN
// A file another program holds open (as a viewer holds a capture or a
// spreadsheet a CSV) cannot be deleted, so not replaced: open() says so
// with the system's reason before anything is written; the old content stays.
void TestSafeFileWriter::fileInUseKeepsItsContent()
{
    const QString path = dir->filePath("records.csv");
    QVERIFY(SafeFileWriter::writeFile(path, "old\n", nullptr));
    QFile viewer(path);
    QVERIFY(viewer.open(QIODevice::ReadOnly));
    for (const SafeFileWriter::Mode mode : {SafeFileWriter::Mode::Whole, SafeFileWriter::Mode::Stream}) {
        SafeFileWriter writer(path, mode);
        QVERIFY(!writer.open());
        QCOMPARE(writer.errorString(), path + ": " + windowsErrorText(ERROR_SHARING_VIOLATION));
    }
    viewer.close();
    QCOMPARE(contentOf(path), QByteArray("old\n"));
    QCOMPARE(leftovers(), QStringList{"records.csv"});
}
#endif

QTEST_GUILESS_MAIN(TestSafeFileWriter)
#include "tst_safefilewriter.moc"
