// SPDX-License-Identifier: Apache-2.0
// What reaches a standard stream that leads into a file: the bytes a script
// reading the output gets (UTF-8 on Windows, whatever the console's code
// page), and a stream that takes nothing reported as such.
#include "cli/CliStream.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

class TestCliStream : public QObject
{
    Q_OBJECT
private slots:
    void fileGetsTheTextsBytes_data();
    void fileGetsTheTextsBytes();
    void streamTakingNothingFails();
};

void TestCliStream::fileGetsTheTextsBytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("ascii") << QString("tarnlink-cli 1.0\n");
    QTest::newRow("chinese") << QString::fromUtf8("读取寄存器 0x12: 成功\n");
    QTest::newRow("progress bar") << QString("\r[###############               ]  50% bridge 0");
}

void TestCliStream::fileGetsTheTextsBytes()
{
    QFETCH(QString, text);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("out.txt");
    // Binary, so that Windows' newline translation does not hide the bytes.
    FILE *stream = std::fopen(QFile::encodeName(path).constData(), "wb");
    QVERIFY(stream);
    QVERIFY(!CliStream::isTerminal(stream));
    const bool written = CliStream::write(stream, text);
    std::fclose(stream);
    QVERIFY(written);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
#ifdef Q_OS_WIN
    const QByteArray expected = text.toUtf8();
#else
    const QByteArray expected = text.toLocal8Bit();
#endif
    QCOMPARE(file.readAll(), expected);
}

// A full disk or a closed pipe must not pass for written output.
void TestCliStream::streamTakingNothingFails()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("read-only.txt");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    FILE *stream = std::fopen(QFile::encodeName(path).constData(), "rb");
    QVERIFY(stream);
    const bool written = CliStream::write(stream, QString("lost\n"));
    std::fclose(stream);
    QVERIFY(!written);
}

QTEST_APPLESS_MAIN(TestCliStream)
#include "tst_clistream.moc"
