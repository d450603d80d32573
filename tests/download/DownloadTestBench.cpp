// SPDX-License-Identifier: Apache-2.0
#include "DownloadTestBench.h"

#include "download/DownloadJobConfig.h"
#include "download/QHID_Worker.h"

#include <QDir>
#include <QFile>

namespace {
constexpr NativeWindowHandle someWindow = 0x1234;
}

// Saves the current folder, then makes the scratch folder current so relative paths used during
// the bench's life resolve inside it; the destructor restores the saved folder.
DownloadTestBench::DownloadTestBench() : previousDir(QDir::currentPath())
{
    QDir::setCurrent(scratch.path());
    // The simulated bridge is plugged in before the link is created and opened.
    bridgeDevice = sim.plugBridge();
    link = std::make_unique<QHID_SPI_Class>();
    link->setNotifyWindow(someWindow);
    link->open();
    // Traffic from opening is cleared, so sentPackets returns only what later jobs send.
    bridgeDevice->clearTraffic();
}

DownloadTestBench::~DownloadTestBench()
{
    // The link is released before the saved folder is restored.
    link.reset();
    QDir::setCurrent(previousDir);
}

QString DownloadTestBench::scratchPath(const QString &name) const
{
    return scratch.filePath(name);
}

QString DownloadTestBench::writeImage(const QString &name, const QByteArray &content)
{
    const QString path = scratchPath(name);
    QFile file(path);
    // Truncate replaces an earlier image of the same name.
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(content);
    return path;
}

WorkerRun DownloadTestBench::runFlashJob(const QString &imagePath)
{
    return runJob(imagePath, false);
}

WorkerRun DownloadTestBench::runOtpJob(const QString &imagePath)
{
    return runJob(imagePath, true);
}

WorkerRun DownloadTestBench::runJob(const QString &imagePath, bool otp)
{
    // The config is published first, and the worker is given a snapshot of it, so it runs with
    // this image's settings.
    DownloadJobConfig::publish(DownloadJobConfig::forImage(imagePath, otp));
    WorkerRun record;
    QHID_Worker worker(link.get(), DownloadJobConfig::snapshot());
    QObject::connect(&worker, &QHID_Worker::message, [&](const QString &text) {
        record.messages << text;
        if (onMessage)
            onMessage(text);
    });
    QObject::connect(&worker, &QHID_Worker::complete, [&](int value) { record.progress << value; });
    QObject::connect(&worker, &QHID_Worker::testEnd, [&](bool ok, const QString &error) {
        // ends counts testEnd emissions, while ok and error keep the values of the last one.
        ++record.ends;
        record.ok = ok;
        record.error = error;
    });
    if (otp)
        worker.doOTPDownload();
    else
        worker.doDownloadWork();
    // The record holds only what was emitted before doDownloadWork or doOTPDownload returned.
    return record;
}

QList<QByteArray> DownloadTestBench::sentPackets() const
{
    QList<QByteArray> packets;
    for (const SimReport &report : bridgeDevice->sentReports())
        packets << QByteArray(reinterpret_cast<const char *>(report.data()) + 1, int(report.size()) - 1);
    return packets;
}

QByteArray DownloadTestBench::pattern(int size)
{
    QByteArray bytes(size, '\0');
    // Values stay within 0..250 because the sum is taken modulo 251: i = 36 gives 252 % 251 = 1,
    // and i = 251 gives (1757 + 1) % 251 = 1.
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 251) % 251); // never 0xFF
    return bytes;
}
