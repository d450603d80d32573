// SPDX-License-Identifier: Apache-2.0
// Reading text input from any readable file, bounded and text only.
#include "files/TextFileReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <future>
#ifdef Q_OS_WIN
#include "support/WindowsPipe.h"
#else
#include <sys/stat.h>
#endif

// Each private slot is one test function that QtTest runs in declaration order; refusals gets its
// rows from refusals_data.
class TestTextFileReader : public QObject
{
    Q_OBJECT

private slots:
    void linesWithNumbers();
    void readsFromAFifo();
    void refusals_data();
    void refusals();

private:
    // Writes the bytes to a new file in the temporary directory and returns its path. A failed
    // open or a short write aborts the run with qFatal, so no check ever runs on a partial file.
    QString write(const QString &name, const QByteArray &bytes);
    QTemporaryDir dir;
};

QString TestTextFileReader::write(const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void TestTextFileReader::linesWithNumbers()
{
    TextFileReader reader;
    // The input has three lines: the middle one is empty and the last has no newline. Each
    // readLine keeps its line end, and lineNumber counts the lines read so far: 1 after "one\n"
    // and 3 after "three".
    QVERIFY(reader.open(write("lines.txt", "one\n\nthree")));
    QCOMPARE(reader.readLine(), std::optional<QByteArray>("one\n"));
    QCOMPARE(reader.lineNumber(), 1);
    QCOMPARE(reader.readLine(), std::optional<QByteArray>("\n"));
    QCOMPARE(reader.readLine(), std::optional<QByteArray>("three"));
    QCOMPARE(reader.lineNumber(), 3);
    // End of input gives an empty optional, which differs from the empty line "\n", and it does
    // not count as a failure.
    QVERIFY(!reader.readLine());
    QVERIFY(!reader.failed());
}

void TestTextFileReader::readsFromAFifo()
{
#ifdef Q_OS_WIN
    WindowsPipe pipe;
    QVERIFY(pipe.isValid());
    // The writer runs on its own thread so the pipe is fed while this thread opens and reads it;
    // get() joins that thread and reports whether every byte went out.
    std::future<bool> writer = std::async(std::launch::async, [&pipe] { return pipe.writeAndClose("a\r\nb\n"); });
    TextFileReader reader;
    QVERIFY2(reader.open(pipe.path()), qPrintable(reader.errorString()));
    // Bytes as they come: no text-mode translation of line ends.
    QCOMPARE(reader.readAll(), std::optional<QByteArray>("a\r\nb\n"));
    QVERIFY(writer.get());
#else
    const QString path = dir.filePath("fifo");
    // Opening a FIFO for writing blocks until a reader opens it, so the writer must already be
    // running on another thread when reader.open is called.
    QVERIFY(mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    std::future<bool> writer = std::async(std::launch::async, [path] {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write("a\nb\n") == 4;
    });
    TextFileReader reader;
    QVERIFY2(reader.open(path), qPrintable(reader.errorString()));
    // readAll can only end once the writer's QFile closes, which happens when the lambda returns.
    QCOMPARE(reader.readAll(), std::optional<QByteArray>("a\nb\n"));
    QVERIFY(writer.get());
#endif
}

void TestTextFileReader::refusals_data()
{
    QTest::addColumn<QByteArray>("content"); // "<dir>" for a directory
    // True when open itself refuses the file; false when the refusal comes only while lines are
    // read.
    QTest::addColumn<bool>("atOpen");
    QTest::addColumn<QString>("reason");
    QTest::newRow("directory") << QByteArray("<dir>") << true << "Is a directory";
    // 2048 bytes exceed the 1024-byte limit that refusals gives the reader, so open fails before
    // any line is read.
    QTest::newRow("too large") << QByteArray(2048, '\n') << true << "larger than 1 KiB";
    QTest::newRow("NUL on line 2") << QByteArray("ok\nbad\0line\n", 12) << false
                                   << "line 2 holds a NUL byte: not a text file";
    QTest::newRow("overlong line") << QByteArray("ok\n") + QByteArray(300, 'x') + "\n"
                                   << false << "line 2 is longer than 100 bytes";
}

void TestTextFileReader::refusals()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, atOpen);
    QFETCH(QString, reason);
    const QString path = content == "<dir>" ? dir.path() : write(QTest::currentDataTag(), content);
    // The file limit is 1024 bytes and the line limit is 100 bytes, which match the reasons in the
    // data rows.
    TextFileReader reader(1024, 100);
    const bool opened = reader.open(path);
    QCOMPARE(opened, !atOpen);
    // Reads until readLine gives no line, since a refused line ends the loop just as end of input
    // does; failed() tells the two apart.
    while (opened && reader.readLine()) {
    }
    QVERIFY(reader.failed());
    QCOMPARE(reader.errorString(), reason);
}

QTEST_GUILESS_MAIN(TestTextFileReader)
#include "tst_textfilereader.moc"
