// SPDX-License-Identifier: Apache-2.0
// The download engine against the simulated bridge and chip: what ends up
// in the chip's flash and OTP, the job's log lines, progress and result,
// and how each failure ends a job.
#include "DownloadTestBench.h"
#include "support/SymbolicLink.h"
#include "support/TestBytes.h"

#include "download/Crc32Mpeg2.h"
#include "download/DownloadJobConfig.h"
#include "download/DownloadStaging.h"
#include "download/QHID_Worker.h"
#include "link/QHID_USB_Class.h"

#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QThread>
#include <QtTest>

#include <cstdio>
#ifdef Q_OS_WIN
#include "download/PrivateFolder.h"
#include "files/WindowsErrorText.h"
#include "support/WindowsAccess.h"

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
// Every message a successful flash job emits, in order, with the @-marked step markers between the
// readable texts; flashJobLogAndProgress compares the whole list verbatim, so any change to a
// worker text must be mirrored here.
const QStringList flashLog = {"Check download image file.",
                              "@checkDownloadImageFile@",
                              "Set VCC&VPP status.",
                              "Reset target dut.",
                              "@resetDut",
                              "Erase target flash.",
                              "@eraseFlash@",
                              "Download flash stand by.",
                              "@setDownloadStart@",
                              "Start download flash...",
                              "@writeFlash@",
                              "Download flash finished.",
                              "@setDownloadFinish@"};

// Every message of a successful OTP job, in order, compared verbatim by otpJobLogAndProgress; the
// version check and the written-before check both pass before the image is looked at.
const QStringList otpLog = {"Check SPI FW version...",
                            "Check SPI FW version pass.",
                            "Check chip whether write before...",
                            "Check chip whether write before pass.",
                            "Check download image file...",
                            "@checkDownloadImageFile@",
                            "Check download image file pass.",
                            "Set OTP operation enable...",
                            "@OTPoperateEnable@",
                            "Set OTP operation enable OK.",
                            "Start download OTP...",
                            "@downloadOTP@",
                            "Download OTP complete.",
                            "Start check CRC...",
                            "@checkCrc@",
                            "Check CRC pass."};

// Counts sent reports whose byte 0 equals `type` and, when `op` is zero or more, whose byte 1
// equals `op`; the default -1 matches any second byte. For example (packets, 0x08, 0x01) counts
// OTP word writes plus the CRC write, and (packets, 0x0B) counts flash data blocks.
int countPackets(const QList<QByteArray> &packets, uint8_t type, int op = -1)
{
    // The tally starts at zero, so a list with no matching report yields 0, which several tests
    // expect.
    int count = 0;
    for (const QByteArray &packet : packets) {
        if (uint8_t(packet[0]) == type && (op < 0 || uint8_t(packet[1]) == op))
            ++count;
    }
    return count;
}

// Power packets as [byte 1, byte 2], in order.
QList<QByteArray> powerPackets(const QList<QByteArray> &packets)
{
    // Keeps four bytes starting at byte 1 of every report whose type byte is 3, in send order. A
    // flash job's power packets then read as hex("0002000c"), hex("0102000c"), hex("0003000c").
    QList<QByteArray> power;
    for (const QByteArray &packet : packets) {
        if (uint8_t(packet[0]) == 3)
            power << packet.mid(1, 4);
    }
    return power;
}

// Returns an empty array when the file cannot be opened, so a missing file compares equal to empty
// content rather than failing the read.
QByteArray fileContent(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Lists hidden and system entries as well, leaving out only "." and "..", so a check that a folder
// is empty cannot miss anything; a folder that does not exist also gives an empty list.
QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Puts `from` in the place of `to`, replacing it.
bool replaceFile(const QString &from, const QString &to)
{
#ifdef Q_OS_WIN
    // MOVEFILE_REPLACE_EXISTING lets the move overwrite `to`; the nonzero BOOL result converts to
    // true on success.
    return MoveFileExW(QDir::toNativeSeparators(from).toStdWString().c_str(),
                       QDir::toNativeSeparators(to).toStdWString().c_str(), MOVEFILE_REPLACE_EXISTING);
#else
    // On POSIX, rename replaces an existing `to` in one step and returns 0 on success.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
#endif
}

#ifdef Q_OS_WIN
// Whom the access list of `path` lets in, as SID texts, leaving out the
// system itself.
QStringList allowedBesidesSystem(const QString &path)
{
    // Reads only the DACL; if it cannot be read, the single "<unreadable>" entry makes any
    // comparison with an expected SID list fail visibly instead of passing on an empty list.
    PACL list = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(QDir::toNativeSeparators(path).toStdWString().c_str(), SE_FILE_OBJECT,
                              DACL_SECURITY_INFORMATION, nullptr, nullptr, &list, nullptr, &descriptor)
        != ERROR_SUCCESS)
        return {"<unreadable>"};
    // A null DACL leaves `list` null, so the loop never runs and the result is empty.
    QStringList allowed;
    for (DWORD index = 0; list && index < list->AceCount; ++index) {
        ACE_HEADER *entry = nullptr;
        // Inherit-only entries are skipped because they apply to children and not to the object
        // itself.
        if (!GetAce(list, index, reinterpret_cast<void **>(&entry)) || (entry->AceFlags & INHERIT_ONLY_ACE))
            continue;
        const PSID sid = &reinterpret_cast<ACCESS_ALLOWED_ACE *>(entry)->SidStart;
        wchar_t *text = nullptr;
        // Deny or other entry types, and SIDs that cannot be turned into text, still add a
        // placeholder, so an unexpected entry makes the list differ from the expected one.
        if (entry->AceType != ACCESS_ALLOWED_ACE_TYPE || !ConvertSidToStringSidW(sid, &text)) {
            allowed << "<other entry>";
            continue;
        }
        // Only LocalSystem is left out; every other allowed SID, administrators included, stays in
        // the list.
        if (!IsWellKnownSid(sid, WinLocalSystemSid))
            allowed << QString::fromWCharArray(text);
        LocalFree(text);
    }
    // Both the SID text and the descriptor were allocated by the system and are freed with
    // LocalFree.
    LocalFree(descriptor);
    return allowed;
}

#endif

// Reads `length` bytes of the simulated chip's OTP starting at address 0.
QByteArray otpOf(SimChip &chip, int length)
{
    return toBytes(chip.otp(0, uint32_t(length)));
}

// What the chip's OTP must hold after `image` was written: the image, 0xFF
// after it, and the CRC of the first 8180 bytes at 0x1FF7, most
// significant byte first.
QByteArray expectedOtp(const QByteArray &image)
{
    // The whole OTP starts as 0xFF, and the image overwrites its start. The CRC therefore covers
    // the image plus any 0xFF padding up to 8180 bytes (0x1FF4). For a CRC of 0x0376E6E7, bytes
    // 0x1FF7..0x1FFA become 03 76 E6 E7.
    QByteArray otp(int(SimChip::OtpSize), char(0xFF));
    otp.replace(0, image.size(), image);
    const uint32_t crc = SimChip::crc32Mpeg2(asBytes(otp), 8180);
    for (int i = 0; i < 4; ++i)
        otp[0x1FF7 + i] = char(crc >> (24 - 8 * i));
    return otp;
}
} // namespace

// Qt Test runs each private slot as a test case, and a slot ending in _data supplies the rows for
// the slot of the same name without the suffix. The cases are grouped by staging, flash jobs, OTP
// jobs and how a job is run.
class TestDownloadWorker : public QObject
{
    Q_OBJECT
private slots:
    void crcCheckValues();
    void stagingPadsToBlocks_data();
    void stagingPadsToBlocks();
    void stagingFallsBackWhenTempCannotBeMade();
    void stagingRefusesImagesLargerThanItsBuffer();
    void stagingFolderIsPrivate();
    void stagingFolderChoice_data();
    void stagingFolderChoice();
#ifdef Q_OS_WIN
    void stagingBaseOnWindows_data();
    void stagingBaseOnWindows();
#endif
    void formerStagingPathsAreNeverFollowed_data();
    void formerStagingPathsAreNeverFollowed();
    void swappedStagedFileDoesNotReachChip_data();
    void swappedStagedFileDoesNotReachChip();

    void flashJobProgramsImage_data();
    void flashJobProgramsImage();
    void flashJobRefusesImageOverFlashSize();
    void flashJobLogAndProgress();
    void flashJobFailures_data();
    void flashJobFailures();

    void otpJobWritesImageAndCrc_data();
    void otpJobWritesImageAndCrc();
    void otpJobRefusesDataInCrcArea();
    void otpJobLogAndProgress();
    void otpJobOnChipWrittenBefore_data();
    void otpJobOnChipWrittenBefore();
    void otpJobFailures_data();
    void otpJobFailures();

    void jobsOnOtherLinksSendNothing();
    void jobInThreadEndsOnceAndStops();
    void jobRunsWithTheRecordItWasMadeWith();
};

void TestDownloadWorker::crcCheckValues()
{
    // 0x0376E6E7 is the published check value of CRC-32/MPEG-2 for "123456789", which pins the
    // polynomial, the initial value and the absence of reflection or a final xor.
    const QByteArray digits("123456789");
    QCOMPARE(crc32Mpeg2(asBytes(digits), 9), 0x0376E6E7u);
    // 8180 bytes of 0xFF is the covered area of a blank OTP, so this is the CRC an empty image
    // must get.
    const QByteArray blank(8180, char(0xFF));
    QCOMPARE(crc32Mpeg2(asBytes(blank), 8180), 0xD8205D24u);
    // The simulated chip sums its own way; both must agree.
    const QByteArray image = DownloadTestBench::pattern(8180);
    // The bench chip computes its CRC independently; agreement on a non-uniform pattern shows that
    // the worker's CRC and the chip's verdict cannot drift apart.
    QCOMPARE(crc32Mpeg2(asBytes(image), 8180), SimChip::crc32Mpeg2(asBytes(image), 8180));
    // With zero length the routine must not touch the pointer, and it returns the initial register
    // 0xFFFFFFFF unchanged.
    QCOMPARE(crc32Mpeg2(nullptr, 0), 0xFFFFFFFFu);
}

void TestDownloadWorker::stagingPadsToBlocks_data()
{
    QTest::addColumn<int>("imageLength");
    QTest::addColumn<int>("stagedLength");
    // The staged length is the image rounded up to whole 512-byte blocks with at least one block:
    // 0 and 1 give 512, 513 gives 1024, and 32769 needs 65 blocks, which is 33280.
    QTest::newRow("empty") << 0 << 512;
    QTest::newRow("1") << 1 << 512;
    QTest::newRow("512") << 512 << 512;
    QTest::newRow("513") << 513 << 1024;
    QTest::newRow("32769") << 32769 << 33280;
}

// Also: the copy sits in a private folder in the runtime folder, nothing
// is made in the working folder, and the copy is gone with the staging.
void TestDownloadWorker::stagingPadsToBlocks()
{
    QFETCH(int, imageLength);
    QFETCH(int, stagedLength);
    DownloadTestBench bench;
    const QByteArray image = DownloadTestBench::pattern(imageLength);
    const QString path = bench.writeImage("image.bin", image);

    QByteArray readBack;
    {
        // The inner scope ends the staging object before the checks below, so those checks see
        // what remains after it is gone.
        DownloadStaging staging;
        QCOMPARE(staging.stagePadded(path, 512), DownloadStaging::Staged);
        // The folder holding the copy has a fresh name beginning with the 15-character prefix
        // "tarnlink-stage-".
        QCOMPARE(QFileInfo(staging.path()).dir().dirName().left(15), QString("tarnlink-stage-"));
        // The grandparent of the copy is the bench's runtime folder, so the private folder sits
        // directly inside it.
        QCOMPARE(QFileInfo(QFileInfo(staging.path()).path()).path(), bench.stagingFolders().runtime);
        QCOMPARE(QFileInfo(staging.path()).fileName(), QString("~download.bin"));
        QVERIFY(staging.readStaged(&readBack));
        // What readStaged hands back is exactly what is on disk at the staged path.
        QCOMPARE(fileContent(staging.path()), readBack);
    }
    // The padding is 0xFF, the erased value of flash, so the padded tail programs nothing.
    QCOMPARE(readBack.size(), stagedLength);
    QCOMPARE(readBack.left(imageLength), image);
    QCOMPARE(readBack.mid(imageLength), QByteArray(stagedLength - imageLength, char(0xFF)));
    // No "temp" folder may appear in the working folder.
    QVERIFY(!QFile::exists(bench.scratchPath("temp")));
    QCOMPARE(bench.stagingFolders().leftovers(), QStringList());
}

// A working directory where "temp" cannot be made (here: a file of that
// name) does not matter: the job stages elsewhere and goes on.
void TestDownloadWorker::stagingFallsBackWhenTempCannotBeMade()
{
    // A regular file named "temp" occupies the name a folder would need in the working folder.
    DownloadTestBench bench;
    bench.writeImage("temp", "not a folder");
    const QByteArray image = DownloadTestBench::pattern(100);
    const QString path = bench.writeImage("image.bin", image);

    DownloadStaging staging;
    QCOMPARE(staging.stagePadded(path, 512), DownloadStaging::Staged);
    // The copy must live somewhere other than under that file's name.
    QVERIFY(!staging.path().startsWith(bench.scratchPath("temp")));
    QByteArray staged;
    QVERIFY(staging.readStaged(&staged));
    QCOMPARE(staged.left(100), image);
    // stageCopy, with a 1000-byte limit, stages the image unpadded, so after it the staged content
    // equals the 100-byte image exactly.
    QCOMPARE(staging.stageCopy(path, 1000), DownloadStaging::Staged);
    QVERIFY(staging.readStaged(&staged));
    QCOMPARE(staged, image);
    // The copy is removed before the job runs, so the job makes its own staging from nothing.
    staging.remove();

    const WorkerRun record = bench.runFlashJob(path);
    QVERIFY2(record.ok, qPrintable(record.error));
    QCOMPARE(toBytes(bench.chip().memory(0, 100)), image);
    // The file in the way is left as it was.
    QCOMPARE(fileContent(bench.scratchPath("temp")), QByteArray("not a folder"));
}

void TestDownloadWorker::stagingRefusesImagesLargerThanItsBuffer()
{
    DownloadTestBench bench;
    // 256 KiB plus one byte, one over the 262144-byte limit named in the job's message.
    const QString path = bench.writeImage("huge.bin", QByteArray(256 * 1024 + 1, 'x'));
    DownloadStaging staging;
    QCOMPARE(staging.stagePadded(path, 512), DownloadStaging::ImageTooLarge);

    const WorkerRun record = bench.runFlashJob(path);
    // The flash job stops at the image check: its first four messages end in the failure text.
    QCOMPARE(record.messages.mid(0, 4),
             QStringList({"Check download image file.", "@checkDownloadImageFile@",
                          "Image file larger than 262144 bytes.", "check image file fail."}));
    QCOMPARE(record.error, QString("check image file fail."));
    // No 0x0B data block was sent.
    QCOMPARE(countPackets(bench.sentPackets(), 0x0B), 0);
}

void TestDownloadWorker::stagingFolderIsPrivate()
{
    DownloadTestBench bench;
    const QString image = bench.writeImage("image.bin", DownloadTestBench::pattern(10));
    DownloadStaging staging;
    QCOMPARE(staging.stagePadded(image, 512), DownloadStaging::Staged);
    // The private folder is the copy's parent directory.
    const QString folder = QFileInfo(staging.path()).path();

#ifdef Q_OS_WIN
    // This user alone (the system aside, as root on Linux), whatever the
    // base hands down: what 0700 and 0600 are on Linux.
    const QStringList user{currentUserSid()};
    // Exactly one allowed SID, the current user's, on both the folder and the copy.
    QCOMPARE(allowedBesidesSystem(folder), user);
    QCOMPARE(allowedBesidesSystem(staging.path()), user);
    QVERIFY(QFileInfo(folder).isDir() && QFileInfo(staging.path()).isFile());
#else
    // lstat does not follow links, so a link in place of the folder or file would fail the S_ISDIR
    // or S_ISREG check.
    struct stat info = {};
    QCOMPARE(lstat(QFile::encodeName(folder).constData(), &info), 0);
    QVERIFY(S_ISDIR(info.st_mode));
    // Masking with 07777 keeps the setuid, setgid and sticky bits, so any extra bit also fails the
    // comparison.
    QCOMPARE(info.st_mode & 07777, mode_t(0700));
    QCOMPARE(info.st_uid, geteuid());
    QCOMPARE(lstat(QFile::encodeName(staging.path()).constData(), &info), 0);
    QVERIFY(S_ISREG(info.st_mode));
    QCOMPARE(info.st_mode & 07777, mode_t(0600));
    QCOMPARE(info.st_uid, geteuid());
#endif

    // Jobs side by side (gang programming) never share a folder.
    DownloadStaging second;
    // The second staging, made from the same image, must get its own folder.
    QCOMPARE(second.stagePadded(image, 512), DownloadStaging::Staged);
    QVERIFY(QFileInfo(second.path()).path() != folder);
    // The first folder still holds only its own copy, so the second staging put nothing into it.
    QCOMPARE(entriesOf(folder), QStringList({"~download.bin"}));
}

void TestDownloadWorker::stagingFolderChoice_data()
{
    // "runtime" selects how the runtime folder is set up, "cacheUsable" whether a cache folder can
    // be made, and "expected" names the base the copy must end up in, or "none".
    QTest::addColumn<QString>("runtime");
    QTest::addColumn<bool>("cacheUsable");
    QTest::addColumn<QString>("expected");
    // Only an intact runtime folder of this user is taken; every other case falls back to the
    // cache, and when the cache cannot be used either, nothing is staged.
    QTest::newRow("own runtime folder") << "own" << true << "runtime";
    QTest::newRow("no runtime folder") << "unset" << true << "cache";
    QTest::newRow("runtime folder is a link") << "link" << true << "cache";
    QTest::newRow("runtime folder writable by others") << "shared" << true << "cache";
    QTest::newRow("runtime folder of another user") << "foreign" << true << "cache";
    QTest::newRow("no folder to stage in") << "unset" << false << "none";
}

// Only a folder of this user that nobody else may write to takes the
// private folder; with none the jobs fail with their staging texts.
void TestDownloadWorker::stagingFolderChoice()
{
#ifdef Q_OS_WIN
    // The Windows staging base is covered by stagingBaseOnWindows instead.
    QSKIP("Windows stages in the user's cache folder only (stagingBaseOnWindows checks the base)");
#else
    QFETCH(QString, runtime);
    QFETCH(bool, cacheUsable);
    QFETCH(QString, expected);
    DownloadTestBench bench;
    const QString image = bench.writeImage("image.bin", DownloadTestBench::pattern(100));
    QString runtimeFolder = bench.stagingFolders().runtime;
    const QString linkTarget = bench.scratchPath("elsewhere");
    // The runtime path becomes a symbolic link to another folder; it must be refused, and nothing
    // may be created in its target.
    if (runtime == "link") {
        QVERIFY(QDir().mkdir(linkTarget));
        runtimeFolder = bench.scratchPath("runtime-link");
        MAKE_SYMBOLIC_LINK(linkTarget, runtimeFolder);
    } else if (runtime == "shared") {
        // 01777 makes the folder writable by everyone (with the sticky bit), which must disqualify
        // it.
        QCOMPARE(::chmod(QFile::encodeName(runtimeFolder).constData(), 01777), 0);
    } else if (runtime == "foreign") {
        // Only root can chown; elsewhere this row is skipped rather than failed.
        if (geteuid() != 0)
            QSKIP("only root can hand a folder to another user");
        // Hands the folder to uid and gid 65534, which are not the test's own ids.
        QCOMPARE(::chown(QFile::encodeName(runtimeFolder).constData(), 65534, 65534), 0);
    }
    EnvironmentOverride runtimeVariable("XDG_RUNTIME_DIR",
                                        runtime == "unset" ? QByteArray() : QFile::encodeName(runtimeFolder));
    // A file where the cache folder would be made.
    const QString cacheFile = bench.writeImage("cache-file", "x");
    // When the cache must be unusable, XDG_CACHE_HOME points at a regular file, so no cache folder
    // can be made beneath it.
    EnvironmentOverride cacheVariable("XDG_CACHE_HOME",
                                      cacheUsable ? qgetenv("XDG_CACHE_HOME") : QFile::encodeName(cacheFile));

    DownloadStaging staging;
    const DownloadStaging::Result result = staging.stagePadded(image, 512);
    // With no base at all, padded staging reports TempOpenFailed and unpadded staging reports
    // CopyFailed, and each job turns that into its own text.
    if (expected == "none") {
        QCOMPARE(result, DownloadStaging::TempOpenFailed);
        QCOMPARE(staging.stageCopy(image, 1000), DownloadStaging::CopyFailed);
        const WorkerRun flash = bench.runFlashJob(image);
        QCOMPARE(flash.messages.mid(0, 4), QStringList({"Check download image file.", "@checkDownloadImageFile@",
                                                        "Temp file open error.", "check image file fail."}));
        const WorkerRun otp = bench.runOtpJob(image);
        // The OTP job's last three messages show it failed at the image check, after the version
        // and written-before checks.
        QCOMPARE(
            otp.messages.mid(otp.messages.size() - 3),
            QStringList({"@checkDownloadImageFile@", "Image file copy to temp path fail.", "check image file fail."}));
        // Neither job sent a data block or an OTP word write.
        QCOMPARE(countPackets(bench.sentPackets(), 0x0B), 0);
        QCOMPARE(countPackets(bench.sentPackets(), 0x08, 0x01), 0);
    } else {
        QCOMPARE(result, DownloadStaging::Staged);
        // Falling back means Qt's CacheLocation, which follows XDG_CACHE_HOME on these systems.
        const QString base =
            expected == "runtime" ? runtimeFolder : QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        QCOMPARE(QFileInfo(QFileInfo(staging.path()).path()).path(), base);
    }
    // Whatever the outcome, the link's target stays empty.
    if (runtime == "link")
        QCOMPARE(entriesOf(linkTarget), QStringList());
#endif
}

#ifdef Q_OS_WIN
void TestDownloadWorker::stagingBaseOnWindows_data()
{
    QTest::addColumn<QString>("base");
    // "reason" holds the exact text isOwnFolder must report; the accepted row has no text.
    QTest::addColumn<QString>("reason"); // empty: taken
    QTest::newRow("own folder") << "own" << QString();
    // A missing base reports the system's text for ERROR_FILE_NOT_FOUND.
    QTest::newRow("missing") << "missing" << windowsErrorText(ERROR_FILE_NOT_FOUND);
    QTest::newRow("a file") << "file"
                            << "not a folder";
    QTest::newRow("writable by everyone") << "shared"
                                          << "writable by other users";
    QTest::newRow("a link") << "link"
                            << "a link, not a folder";
}

// The base of the private folder is taken only when it is a folder of this
// user that nobody else may change, and never through a link.
void TestDownloadWorker::stagingBaseOnWindows()
{
    QFETCH(QString, base);
    QFETCH(QString, reason);
    DownloadTestBench bench;
    const QString path = bench.scratchPath(base);
    const QString target = bench.scratchPath("target");
    if (base == "own" || base == "shared")
        QVERIFY(QDir().mkdir(path));
    if (base == "shared")
        QVERIFY(setAccessList(path, QString("D:P(A;OICI;FA;;;WD)(A;OICI;FA;;;%1)").arg(currentUserSid())));
    if (base == "file")
        bench.writeImage(base, "x");
    if (base == "link") {
        QVERIFY(QDir().mkdir(target));
        MAKE_SYMBOLIC_LINK(target, path);
    }
    QString why;
    // isOwnFolder returns true only when no reason is given, and the reason text must match
    // exactly.
    QCOMPARE(PrivateFolder::isOwnFolder(path, &why), reason.isEmpty());
    QCOMPARE(why, reason);
    PrivateFolder folder;
    // create must accept and refuse in the same cases as isOwnFolder.
    QCOMPARE(folder.create(path, "tarnlink-stage-", &why), reason.isEmpty());
    // Refusing a link must not leave anything inside its target.
    if (base == "link")
        QCOMPARE(entriesOf(target), QStringList());
}
#endif

void TestDownloadWorker::formerStagingPathsAreNeverFollowed_data()
{
    QTest::addColumn<bool>("otp");
    QTest::addColumn<QString>("place");
    // Four places for each of the two job kinds, eight rows in all.
    for (bool otp : {false, true}) {
        const char *job = otp ? "otp" : "flash";
        for (const char *place : {"working temp", "working temp folder", "cache temp", "system temp"})
            QTest::newRow(qPrintable(QString("%1, %2").arg(job, place))) << otp << QString(place);
    }
}

// Links planted where the copy used to go (to a file of the user's, or a
// "temp" folder that is a link) are left alone, and so are their targets.
void TestDownloadWorker::formerStagingPathsAreNeverFollowed()
{
    QFETCH(bool, otp);
    QFETCH(QString, place);
    DownloadTestBench bench;
    // TMPDIR points at a scratch folder so that, where QDir::tempPath follows TMPDIR, the "system
    // temp" link is planted there rather than in the real temp folder.
    QVERIFY(QDir().mkdir(bench.scratchPath("tmp")));
    EnvironmentOverride systemTemp("TMPDIR", QFile::encodeName(bench.scratchPath("tmp")));
    const QByteArray victimContent("a file of the user's");
    const QString victim = bench.writeImage("victim.txt", victimContent);
    const QString victimFolder = bench.scratchPath("victim-folder");
    QVERIFY(QDir().mkdir(victimFolder));

    // For "working temp folder" the link is the working folder's "temp" itself, pointing at an
    // empty folder of the user's.
    QString link = bench.scratchPath("temp");
    QString target = victimFolder;
    // Every other place gets a "~download.bin" link inside a real folder, pointing at a file of
    // the user's.
    if (place != "working temp folder") {
        QString folder = bench.scratchPath("temp");
        if (place == "cache temp")
            folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + "/temp";
        else if (place == "system temp")
            folder = QDir::tempPath() + "/tarnlink-temp";
        // mkpath also creates the cache folder when it does not yet exist.
        QVERIFY(QDir().mkpath(folder));
        link = folder + "/~download.bin";
        target = victim;
    }
    MAKE_SYMBOLIC_LINK(target, link);

    const QByteArray image = DownloadTestBench::pattern(300);
    const QString imagePath = bench.writeImage("image.bin", image);
    const WorkerRun record = otp ? bench.runOtpJob(imagePath) : bench.runFlashJob(imagePath);

    // The job must succeed despite the planted link and put the image where its kind belongs: at
    // the start of the OTP or of flash.
    QVERIFY2(record.ok, qPrintable(record.error));
    QCOMPARE(otp ? otpOf(bench.chip(), 300) : toBytes(bench.chip().memory(0, 300)), image);
    // The link still exists and still points at its target, so the job neither removed nor
    // replaced it.
    QCOMPARE(QFileInfo(link).symLinkTarget(), target);
    QCOMPARE(fileContent(victim), victimContent);
    // Nothing was written through the folder link.
    QCOMPARE(entriesOf(victimFolder), QStringList());
    QCOMPARE(bench.stagingFolders().leftovers(), QStringList());
}

void TestDownloadWorker::swappedStagedFileDoesNotReachChip_data()
{
    QTest::addColumn<bool>("otp");
    QTest::addColumn<QString>("swap");
    // Three ways of changing data after staging, for each job kind, six rows in all.
    for (bool otp : {false, true}) {
        const char *job = otp ? "otp" : "flash";
        for (const char *swap : {"staged copy overwritten", "staged copy replaced", "image rewritten"})
            QTest::newRow(qPrintable(QString("%1, %2").arg(job, swap))) << otp << QString(swap);
    }
}

// Whatever is at the staged name, or in the user's file, after staging
// (here: during the erase pause or the OTP enable) is not what the chip gets.
void TestDownloadWorker::swappedStagedFileDoesNotReachChip()
{
    QFETCH(bool, otp);
    QFETCH(QString, swap);
    DownloadTestBench bench;
    const QByteArray image = DownloadTestBench::pattern(1000);
    const QString imagePath = bench.writeImage("image.bin", image);
    // 1024 bytes of 'A', as long as a padded 1000-byte image, so a changed copy would have the
    // right size.
    const QByteArray foreign(1024, 'A');
    QStringList staged;
    bool swapped = false;
    // Runs for each message the job emits but acts only at the marker that comes after staging and
    // before any data goes out: the erase for flash, the enable for OTP.
    bench.onMessage = [&](const QString &text) {
        if (text != (otp ? "@OTPoperateEnable@" : "@eraseFlash@"))
            return;
        // Records the staged files at that moment, so the test can check that there was exactly
        // one.
        staged = bench.stagingFolders().stagedFiles();
        // The user's image, or the single staged copy.
        const QString target = swap == "image rewritten" ? imagePath : staged.value(0);
        // "staged copy replaced" writes a sidecar ".new" file first and then moves it over the
        // copy; the other modes overwrite in place.
        QFile file(swap == "staged copy replaced" ? target + ".new" : target);
        // If the file cannot be opened or fully written, `swapped` stays false, and the platform
        // checks below decide whether that was allowed.
        if (!file.open(QIODevice::ReadWrite) || file.write(foreign) != foreign.size())
            return;
        file.close();
        // Overwriting counts as swapped once written; replacing also needs the move to succeed,
        // and a failed move removes the sidecar so it is not counted as a leftover.
        swapped = swap != "staged copy replaced" || replaceFile(file.fileName(), target);
        if (!swapped)
            QFile::remove(file.fileName());
    };

    const WorkerRun record = otp ? bench.runOtpJob(imagePath) : bench.runFlashJob(imagePath);

    // The callback fired, and at that moment there was exactly one staged file.
    QCOMPARE(staged.size(), 1);
#ifdef Q_OS_WIN
    // Windows does not even let the copy be changed or replaced while the
    // job holds it.
    QCOMPARE(swapped, swap == "image rewritten");
#else
    // On other systems every swap goes through, so the chip check below really tests the job.
    QVERIFY(swapped);
#endif
    QVERIFY2(record.ok, qPrintable(record.error));
    // The chip holds the original image, not the 'A' bytes.
    QCOMPARE(otp ? otpOf(bench.chip(), 1000) : toBytes(bench.chip().memory(0, 1000)), image);
    QCOMPARE(bench.stagingFolders().leftovers(), QStringList());
}

void TestDownloadWorker::flashJobProgramsImage_data()
{
    QTest::addColumn<int>("imageLength");
    QTest::addColumn<int>("stagedLength");
    // 63 and 64 straddle the 63-byte payload of a data block; 32768 is a multiple of 512, so it is
    // staged with no padding at all.
    QTest::newRow("empty") << 0 << 512;
    QTest::newRow("63") << 63 << 512;
    QTest::newRow("64") << 64 << 512;
    QTest::newRow("512") << 512 << 512;
    QTest::newRow("513") << 513 << 1024;
    QTest::newRow("32768") << 32768 << 32768;
}

void TestDownloadWorker::flashJobProgramsImage()
{
    QFETCH(int, imageLength);
    QFETCH(int, stagedLength);
    DownloadTestBench bench;
    // Left from an earlier image: the job's erase must clear it.
    const std::vector<uint8_t> old(40000, 0x00);
    bench.chip().spiWrite(SimChip::OpMemoryWrite, 0, old.data(), int(old.size()));
    const QByteArray image = DownloadTestBench::pattern(imageLength);

    const WorkerRun record = bench.runFlashJob(bench.writeImage("image.bin", image));

    QVERIFY2(record.ok, qPrintable(record.error));
    QCOMPARE(record.ends, 1);
    QCOMPARE(record.error, QString());
    QByteArray expected = image + QByteArray(stagedLength - imageLength, char(0xFF));
    // Checks the image, its 0xFF padding and 64 more bytes beyond the staged length, which shows
    // the old zeros were erased.
    QCOMPARE(toBytes(bench.chip().memory(0, uint32_t(stagedLength + 64))), expected + QByteArray(64, char(0xFF)));

    const QList<QByteArray> packets = bench.sentPackets();
    // Each data block carries 63 bytes, so the count is the staged length divided by 63, rounded
    // up: 512 gives 574 / 63 = 9 blocks, and 32768 gives 521.
    QCOMPARE(countPackets(packets, 0x0B), (stagedLength + 62) / 63);
    QCOMPARE(countPackets(packets, 0x08, 0x04), 1); // erase
    // The staged length as four bytes, least significant first: 512 gives 00 02 00 00.
    const QByteArray length = QByteArray(1, char(stagedLength)) + char(stagedLength >> 8) + char(stagedLength >> 16)
                              + char(stagedLength >> 24);
    // Report 2, after power and erase, is the start command: 0x0C, the length, then 02 00 00 00.
    QCOMPARE(packets.value(2).left(9), hex("0c") + length + hex("02000000"));
    // Exactly three power packets: one before the job and the two end packets, in this order.
    QCOMPARE(powerPackets(packets), QList<QByteArray>({hex("0002000c"), hex("0102000c"), hex("0003000c")}));
    QCOMPARE(bench.bridge().downloadFinishes(), 1);
    // Afterwards the bridge's power state reads 3.
    QCOMPARE(bench.bridge().powerState(), uint8_t(3));
}

void TestDownloadWorker::flashJobRefusesImageOverFlashSize()
{
    DownloadTestBench bench;
    // One byte over the 32768-byte flash. Padded to 33280 it still fits the staging buffer, so it
    // is the flash-size check that refuses it.
    const WorkerRun record = bench.runFlashJob(bench.writeImage("image.bin", DownloadTestBench::pattern(32769)));
    QCOMPARE(record.ok, false);
    QCOMPARE(record.error, QString("Image file size over flash size."));
    QCOMPARE(record.messages.last(), QString("Image file size over flash size."));
    // Progress never got past 0.
    QCOMPARE(record.progress, QList<int>({0}));
    const QList<QByteArray> packets = bench.sentPackets();
    // Only the two end packets went out: no power-on, erase or data.
    QCOMPARE(powerPackets(packets), QList<QByteArray>({hex("0202000c"), hex("0003000c")}));
    QCOMPARE(packets.size(), 2);
    // The flash is untouched and still blank.
    QCOMPARE(toBytes(bench.chip().memory(0, 16)), QByteArray(16, char(0xFF)));
}

void TestDownloadWorker::flashJobLogAndProgress()
{
    DownloadTestBench bench;
    const WorkerRun record = bench.runFlashJob(bench.writeImage("image.bin", DownloadTestBench::pattern(600)));
    QVERIFY(record.ok);
    QCOMPARE(record.messages, flashLog);
    // 1024 staged bytes: 17 blocks.
    QList<int> progress = {0, 1, 2, 3, 4, 5};
    for (int k = 1; k <= 17; ++k)
        progress << 5 + int(double(k) / 17 * 90.0);
    progress << 100;
    QCOMPARE(record.progress, progress);
}

void TestDownloadWorker::flashJobFailures_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("atReport");
    QTest::addColumn<QStringList>("lastMessages");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("lastProgress");
    // How many reports the bridge receives during the job, counted from the failing job's start.
    QTest::addColumn<int>("reportsSent");

    // Reports of a 512-byte job: power 0, erase 1, start 2, data 3..11,
    // finish 12, end packets 13 and 14.
    QTest::newRow("missing image") << "missing" << 0
                                   << QStringList({"@checkDownloadImageFile@", "Image file not exists.",
                                                   "check image file fail."})
                                   << "check image file fail." << 0 << 2;
    // The power report (report 0) is refused: 1 report plus 2 end packets makes 3, and progress
    // stops at 1.
    QTest::newRow("power refused") << "power-once" << 0
                                   << QStringList({"Set VCC&VPP status.", "set VCC&VPP status fail."})
                                   << "set VCC&VPP status fail." << 1 << 3;
    QTest::newRow("power answer garbled")
        << "wrong-answer" << 0 << QStringList({"Set VCC&VPP status.", "set VCC&VPP status fail."})
        << "set VCC&VPP status fail." << 1 << 3;
    // Report 1 is the erase: reports 0 and 1, then the two end packets, makes 4.
    QTest::newRow("erase stalls") << "stall" << 1 << QStringList({"@eraseFlash@", "erase target flash fail."})
                                  << "erase target flash fail." << 3 << 4;
    QTest::newRow("start stalls") << "stall" << 2
                                  << QStringList(
                                         {"@setDownloadStart@", "write start command fail", "download stand by fail."})
                                  << "download stand by fail." << 4 << 5;
    // Report 5 is the third block, at 2 × 63 = 126 = 0x7E. Six reports plus two end packets makes
    // 8, and progress is 5 + ⌊2 / 9 × 90⌋ = 25.
    QTest::newRow("third block stalls") << "stall" << 5
                                        << QStringList(
                                               {"@writeFlash@", "write flash fail @0x0000007e", "download flash fail."})
                                        << "download flash fail." << 25 << 8;
    // The fourth block, at 3 × 63 = 0xBD, goes to an unplugged bridge: seven reports and no end
    // packets, and progress is 5 + ⌊3 / 9 × 90⌋ = 35. The recorded error is the power status
    // failure, not the download text.
    QTest::newRow("unplug mid-stream") << "unplug" << 6
                                       << QStringList({"write flash fail @0x000000bd", "download flash fail."})
                                       << "set VCC&VPP status fail." << 35 << 7;
    // The finish (report 12) gets no answer after all nine blocks, so progress is 95. Thirteen
    // reports plus two end packets makes 15, and the error is again the power status failure.
    QTest::newRow("finish unanswered") << "no-answer" << 12
                                       << QStringList({"@setDownloadFinish@", "write finish command fail",
                                                       "download flash finish fail."})
                                       << "set VCC&VPP status fail." << 95 << 15;
    // Report 13, the first end packet, fails: the job's own steps all succeeded, the second end
    // packet still goes out, and the error names the idle step.
    QTest::newRow("first end packet stalls")
        << "stall" << 13 << QStringList({"@setDownloadFinish@"}) << "set VCC&VPP idle fail." << 100 << 15;
}

// Whatever failed, both end packets were attempted and testEnd came once.
void TestDownloadWorker::flashJobFailures()
{
    QFETCH(QString, fault);
    QFETCH(int, atReport);
    QFETCH(QStringList, lastMessages);
    QFETCH(QString, error);
    QFETCH(int, lastProgress);
    QFETCH(int, reportsSent);
    DownloadTestBench bench;
    QString path = bench.writeImage("image.bin", DownloadTestBench::pattern(512));
    // Each fault type is armed on the bridge to trigger at report number `atReport`.
    if (fault == "missing")
        path = bench.scratchPath("absent.bin");
    else if (fault == "power-once")
        bench.bridge().injectFault(SimSpiBridge::Fault::PowerRefused, atReport);
    else if (fault == "stall")
        bench.bridge().injectFault(SimSpiBridge::Fault::WriteFails, atReport);
    else if (fault == "unplug")
        bench.bridge().injectFault(SimSpiBridge::Fault::Unplug, atReport);
    else if (fault == "no-answer")
        bench.bridge().injectFault(SimSpiBridge::Fault::NoAnswer, atReport);
    else if (fault == "wrong-answer")
        bench.bridge().injectFault(SimSpiBridge::Fault::WrongAnswer, atReport);

    // Reports the bench sent before the job are excluded from the count.
    const int reportsBefore = bench.bridge().reportsReceived();
    const WorkerRun record = bench.runFlashJob(path);

    QCOMPARE(record.ends, 1);
    QCOMPARE(record.ok, false);
    QCOMPARE(record.error, error);
    // Only the tail of the log is compared, as long as the row's list.
    QCOMPARE(record.messages.mid(record.messages.size() - lastMessages.size()), lastMessages);
    QCOMPARE(record.progress.last(), lastProgress);
    QCOMPARE(bench.stagingFolders().leftovers(), QStringList());
    // Nothing after the failure but the two end packets (which an unplugged
    // bridge never gets).
    QCOMPARE(bench.bridge().reportsReceived() - reportsBefore, reportsSent);
    if (fault == "unplug") {
        // After an unplug the device stays unplugged, and no power packets are checked.
        QVERIFY(!bench.bridgeDevice->isPlugged());
    } else {
        const QList<QByteArray> power = powerPackets(bench.sentPackets());
        QVERIFY(power.size() >= 2);
        // The last two power packets are the end packets: the first has 02 at its second byte, the
        // last begins 00 03.
        QCOMPARE(power.at(power.size() - 2).mid(1, 1), hex("02"));
        QCOMPARE(power.last().mid(0, 2), hex("0003"));
    }
}

void TestDownloadWorker::otpJobWritesImageAndCrc_data()
{
    QTest::addColumn<QByteArray>("image");
    // Empty, short, exactly the CRC-covered 8180 bytes, and a full 8192-byte image whose CRC area
    // is still 0xFF.
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("5") << DownloadTestBench::pattern(5);
    QTest::newRow("8180") << DownloadTestBench::pattern(8180);
    QTest::newRow("8192 padded") << DownloadTestBench::pattern(8180) + QByteArray(12, char(0xFF));
}

void TestDownloadWorker::otpJobWritesImageAndCrc()
{
    QFETCH(QByteArray, image);
    DownloadTestBench bench;
    const WorkerRun record = bench.runOtpJob(bench.writeImage("image.bin", image));

    QVERIFY2(record.ok, qPrintable(record.error + " / " + record.messages.join('|')));
    QCOMPARE(record.ends, 1);
    // The whole OTP must match: image, 0xFF fill and the big-endian CRC at 0x1FF7.
    QCOMPARE(otpOf(bench.chip(), int(SimChip::OtpSize)), expectedOtp(image));
    // The covered area is the first 8180 bytes, with anything shorter padded with 0xFF.
    QByteArray covered = image.left(8180);
    covered.append(QByteArray(8180 - covered.size(), char(0xFF)));
    QCOMPARE(bench.chip().storedOtpCrc(), crc32Mpeg2(asBytes(covered), 8180));
    // The chip's CRC status reads 0x0C after a good job.
    QCOMPARE(bench.chip().otpCrcStatus(), uint8_t(0x0C));
    // The chip refused no write.
    QVERIFY(bench.chip().refusedOtpWrites().empty());
    const QList<QByteArray> packets = bench.sentPackets();
    // One write per 4-byte word, rounded up, plus one for the CRC: empty gives 1, 5 bytes gives 3,
    // and 8192 gives 2049.
    QCOMPARE(countPackets(packets, 0x08, 0x01), (image.size() + 3) / 4 + 1);
    // The CRC goes last, least significant byte first.
    QByteArray crcWrite;
    // Keeps the last word write, which is the CRC.
    for (const QByteArray &packet : packets) {
        if (uint8_t(packet[0]) == 0x08 && uint8_t(packet[1]) == 0x01)
            crcWrite = packet;
    }
    const uint32_t crc = crc32Mpeg2(asBytes(covered), 8180);
    // Address 0x001FF7 low byte first (F7 1F 00), then 02 04, then the four CRC bytes as they lie
    // in the local variable's memory.
    QCOMPARE(crcWrite.left(11),
             hex("0801f71f000204") + QByteArray::fromRawData(reinterpret_cast<const char *>(&crc), 4));
}

void TestDownloadWorker::otpJobRefusesDataInCrcArea()
{
    DownloadTestBench bench;
    // A full-size image with a nonzero byte at 8191, inside the 0x1FF4..0x1FFF area the CRC
    // occupies.
    QByteArray image = DownloadTestBench::pattern(8180) + QByteArray(12, char(0xFF));
    image[8191] = 0x12;
    const WorkerRun record = bench.runOtpJob(bench.writeImage("image.bin", image));

    QCOMPARE(record.ok, false);
    QCOMPARE(record.error, QString("check image file fail."));
    // The first four messages are the passed version and written-before checks; the job then stops
    // at the image check.
    QCOMPARE(record.messages.mid(4),
             QStringList({"Check download image file...", "@checkDownloadImageFile@",
                          "Image has data at or above 0x1ff4, where the CRC goes.", "check image file fail."}));
    // Nothing was written to the OTP.
    QCOMPARE(countPackets(bench.sentPackets(), 0x08, 0x01), 0);
    // The chip's all-value flags read 0x08 after the refused job.
    QCOMPARE(bench.chip().otpAllValueFlags(), uint8_t(0x08));
}

void TestDownloadWorker::otpJobLogAndProgress()
{
    DownloadTestBench bench;
    const WorkerRun record = bench.runOtpJob(bench.writeImage("image.bin", DownloadTestBench::pattern(9)));
    QVERIFY(record.ok);
    QCOMPARE(record.messages, otpLog);
    // 9 bytes are three words, each adding 30 to the 4 reached after the enable (34, 64, 94), then
    // the CRC step gives 95 and the end gives 100.
    QCOMPARE(record.progress, QList<int>({0, 3, 4, 4 + 30, 4 + 60, 4 + 90, 95, 100}));

    // Words 0x00 .. 0x08 went out last file byte first at page 0.
    const QList<QByteArray> packets = bench.sentPackets();
    QList<QByteArray> words;
    // The list also picks up the CRC write as its fourth entry, which the comparisons below
    // ignore.
    for (const QByteArray &packet : packets) {
        if (uint8_t(packet[0]) == 0x08 && uint8_t(packet[1]) == 0x01)
            words << packet.mid(2, 9);
    }
    const QByteArray image = DownloadTestBench::pattern(9);
    auto reversed = [](const QByteArray &bytes) {
        QByteArray out;
        for (auto it = bytes.rbegin(); it != bytes.rend(); ++it)
            out += *it;
        return out;
    };
    // Each entry is the address (3 bytes, low first), then 02 04, then the word's file bytes in
    // reverse order.
    QCOMPARE(words.value(0), hex("0000000204") + reversed(image.mid(0, 4)));
    QCOMPARE(words.value(1), hex("0400000204") + reversed(image.mid(4, 4)));
    // The last word has one file byte; it is completed with 0xFF, so reversed it reads FF FF FF
    // and then byte 8.
    QCOMPARE(words.value(2), hex("0800000204") + hex("ffffff") + image.mid(8, 1));
}

void TestDownloadWorker::otpJobOnChipWrittenBefore_data()
{
    QTest::addColumn<bool>("goodCrc");
    QTest::addColumn<QString>("error");
    QTest::newRow("good CRC") << true << "the chip was written before and CRC check pass.";
    QTest::newRow("bad CRC") << false << "the chip was written before but CRC check failed.";
}

void TestDownloadWorker::otpJobOnChipWrittenBefore()
{
    QFETCH(bool, goodCrc);
    QFETCH(QString, error);
    DownloadTestBench bench;
    const std::vector<uint8_t> old(100, 0x5A);
    // The chip's OTP already holds 100 bytes of 0x5A, with a stored CRC that matches or not
    // according to the row.
    bench.chip().setOtpWrittenBefore(old, goodCrc);
    // A snapshot of the whole OTP, so any later write would show.
    const QByteArray before = otpOf(bench.chip(), int(SimChip::OtpSize));

    const WorkerRun record = bench.runOtpJob(bench.writeImage("image.bin", DownloadTestBench::pattern(16)));

    QCOMPARE(record.ends, 1);
    QCOMPARE(record.ok, false);
    QCOMPARE(record.error, error);
    QStringList expected = {"Check SPI FW version...", "Check SPI FW version pass.",
                            "Check chip whether write before...", "@checkCrc@"};
    if (!goodCrc)
        expected << "check CRC fail.";
    // Either way the job stops after the CRC check: a bad CRC adds "check CRC fail.", and the
    // row's text ends the log and is the error.
    QCOMPARE(record.messages, expected << error);
    QCOMPARE(countPackets(bench.sentPackets(), 0x08, 0x01), 0);
    // The OTP is exactly as before the job.
    QCOMPARE(otpOf(bench.chip(), int(SimChip::OtpSize)), before);
    // The bridge's work mode register reads 0x02 afterwards.
    QCOMPARE(bench.bridge().bridgeReg(SimSpiBridge::WorkModeReg), uint8_t(0x02));
}

void TestDownloadWorker::otpJobFailures_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QStringList>("lastMessages");
    QTest::addColumn<QString>("error");
    QTest::newRow("wrong firmware") << "firmware"
                                    << QStringList({"Check SPI FW version...", "check SPI FW version fail."})
                                    << "check SPI FW version fail.";
    QTest::newRow("missing image") << "missing"
                                   << QStringList({"@checkDownloadImageFile@", "Image file not exists.",
                                                   "check image file fail."})
                                   << "check image file fail.";
    // Word index 64 starts at byte 256 = 0x0100, which the message prints as 0x000001 and
    // 0x000000.
    QTest::newRow("65th word fails") << "word64"
                                     << QStringList({"@downloadOTP@", "write OTP fail @0x000001,0x000000.",
                                                     "download OTP fail."})
                                     << "download OTP fail.";
    // The CRC at 0x1FF7 appears in its message as 0x00001f and 0x0000f7.
    QTest::newRow("CRC write fails") << "crc"
                                     << QStringList({"@downloadOTP@", "write CRC fail @0x00001f,0x0000f7.",
                                                     "download OTP fail."})
                                     << "download OTP fail.";
    QTest::newRow("CRC verdict unanswered")
        << "verdict" << QStringList({"@checkCrc@", "read status register fail.", "check CRC fail."})
        << "check CRC fail.";
}

void TestDownloadWorker::otpJobFailures()
{
    QFETCH(QString, fault);
    QFETCH(QStringList, lastMessages);
    QFETCH(QString, error);
    DownloadTestBench bench;
    const QByteArray image = DownloadTestBench::pattern(400); // 100 words
    QString path = bench.writeImage("image.bin", image);
    if (fault == "firmware")
        bench.bridge().setFirmwareText("LM SPI Bridge V2.5.7");
    else if (fault == "missing")
        path = bench.scratchPath("absent.bin");
    else if (fault == "word64")
        bench.bridge().failPageWriteAt(64);
    else if (fault == "crc")
        bench.bridge().failPageWriteAt(100);
    else if (fault == "verdict")
        // Version query, blank check (2 reports), enable (3), 100 words and
        // the CRC, the CRC request: the status read is report 108.
        bench.bridge().injectFault(SimSpiBridge::Fault::NoAnswer, 108);

    const WorkerRun record = bench.runOtpJob(path);

    QCOMPARE(record.ends, 1);
    QCOMPARE(record.ok, false);
    QCOMPARE(record.error, error);
    QCOMPARE(record.messages.mid(record.messages.size() - lastMessages.size()), lastMessages);
    QCOMPARE(bench.stagingFolders().leftovers(), QStringList());
    const QByteArray otp = otpOf(bench.chip(), int(SimChip::OtpSize));
    if (fault == "word64") {
        // Partly written, no CRC.
        QCOMPARE(otp.left(256), image.left(256));
        QCOMPARE(otp.mid(256), QByteArray(int(SimChip::OtpSize) - 256, char(0xFF)));
    }
    if (fault == "crc")
        QCOMPARE(otp.mid(0x1FF7, 4), QByteArray(4, char(0xFF)));
}

// A job on a device that is not the SPI link ends at once: nothing goes out.
void TestDownloadWorker::jobsOnOtherLinksSendNothing()
{
    SimBench sim;
    SimHidDevice *adapter = sim.plugUsbAdapter();
    QHID_USB_Class usb;
    // The notify window value is passed through to open unchanged.
    usb.setNotifyWindow(0x1234);
    QVERIFY(usb.open());
    // Traffic from opening the adapter is cleared, so the final count shows only what the jobs
    // sent.
    adapter->clearTraffic();
    for (bool otp : {false, true}) {
        // The image path does not exist, but the link check comes first, so that error never
        // appears.
        DownloadJobConfig::publish(DownloadJobConfig::forImage("/nonexistent.bin", otp));
        QHID_Worker worker(&usb, DownloadJobConfig::snapshot());
        QSignalSpy ends(&worker, &QHID_Worker::testEnd);
        // Each job ends synchronously with a single testEnd(false, "SPI link not available.").
        otp ? worker.doOTPDownload() : worker.doDownloadWork();
        QCOMPARE(ends.size(), 1);
        QCOMPARE(ends.at(0).at(0).toBool(), false);
        QCOMPARE(ends.at(0).at(1).toString(), QString("SPI link not available."));
    }
    // Neither job sent a single report.
    QCOMPARE(adapter->sentReports().size(), size_t(0));
}

// As the page runs it: a worker in its own thread, signals queued.
void TestDownloadWorker::jobInThreadEndsOnceAndStops()
{
    DownloadTestBench bench;
    // A full 32 KiB flash image, 521 data blocks.
    const QString path = bench.writeImage("image.bin", DownloadTestBench::pattern(32768));
    DownloadJobConfig::publish(DownloadJobConfig::forImage(path, false));
    SimHidFaults slow;
    slow.latencyMs = 2; // keeps the stream long enough to stop it midway
    bench.bridgeDevice->setFaults(slow);

    QThread thread;
    // The worker has no parent; deleteLater on the thread's finished signal destroys it inside its
    // own thread.
    auto *worker = new QHID_Worker(bench.link.get(), DownloadJobConfig::snapshot());
    worker->moveToThread(&thread);
    connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
    // The recorder is attached before the thread starts, so no early signal is lost.
    WorkerSignals recorded(worker);
    thread.start();
    // A queued invocation makes the job run in the worker's thread, not in the test's.
    QMetaObject::invokeMethod(worker, "doDownloadWork", Qt::QueuedConnection);
    // Progress of at least 10 means data is streaming: 5 + ⌊k / 521 × 90⌋ reaches 10 at block 29.
    QTRY_VERIFY_WITH_TIMEOUT(!recorded.progress.isEmpty() && recorded.progress.last() >= 10, 20000);
    QCOMPARE(bench.stagingFolders().stagedFiles().size(), 1);
    // The stop request comes from the test thread while the job is in its data loop.
    worker->requestStop();
    QTRY_COMPARE_WITH_TIMEOUT(recorded.ends.size(), 1, 20000);
    // Stopping ends the job as a failed download, with the download's own text.
    QCOMPARE(recorded.ends.at(0).second, QString("download flash fail."));
    thread.quit();
    QVERIFY(thread.wait(20000));
    // Flushing posted events would deliver any late queued signal before the count is checked
    // again.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(recorded.ends.size(), 1);
    // The end packets still went out, leaving the bridge in power state 3, and the staging was
    // removed.
    QCOMPARE(bench.bridge().powerState(), uint8_t(3));
    QCOMPARE(bench.stagingFolders().leftovers(), QStringList());
}

// The job reads only the record it was made with: what is published before
// or after (the page's next job) does not reach it.
void TestDownloadWorker::jobRunsWithTheRecordItWasMadeWith()
{
    DownloadTestBench bench;
    const QByteArray image = DownloadTestBench::pattern(600);
    const QString path = bench.writeImage("image.bin", image);
    // The record published before the worker is made names an OTP job on a missing file.
    DownloadJobConfig::publish(DownloadJobConfig::forImage("/nonexistent-before.bin", true));
    // The worker gets its own flash record directly, not through snapshot.
    QHID_Worker worker(bench.link.get(), DownloadJobConfig::forImage(path, false));
    // Publishing again after construction must not change the job either.
    DownloadJobConfig::publish(DownloadJobConfig::forImage("/nonexistent-after.bin", true));
    QSignalSpy ends(&worker, &QHID_Worker::testEnd);
    worker.doDownloadWork();
    QCOMPARE(ends.size(), 1);
    // The job succeeded as a flash job on the real image, so neither published record was used.
    QVERIFY2(ends.at(0).at(0).toBool(), qPrintable(ends.at(0).at(1).toString()));
    QCOMPARE(toBytes(bench.chip().memory(0, uint32_t(image.size()))), image);
}

// Runs the tests with a QCoreApplication, so no GUI is needed.
QTEST_GUILESS_MAIN(TestDownloadWorker)
#include "tst_downloadworker.moc"
