// SPDX-License-Identifier: Apache-2.0
#ifndef QWORKTHREAD_H
#define QWORKTHREAD_H

#include "PacketFigures.h"
#include "link/UsbAdapterProtocol.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

class QHID_Basic_Class;

// Receive loop of the continuous test. Despite the name a plain QObject:
// its owner moves it into a thread and starts receivePackageNumber(),
// which logs each package number that arrives in sequence (1, 2, 3, ...)
// until a stop is requested. It also counts every package report and
// publishes the figures at most every StatisticsIntervalMs, and once more
// when it stops; the counters are its own, so the loop takes no lock.
class QWorkThread : public QObject
{
    Q_OBJECT
public:
    explicit QWorkThread(QHID_Basic_Class *device, QObject *parent = nullptr);

    // Safe from any thread; the loop returns after its current read.
    void requestStop();
    bool isStopRequested() const { return stopRequested.load(); }
    // Packets the test sends (0: no count); set before the loop starts.
    void setExpectedPackets(uint64_t count) { expectedPackets = count; }

    static constexpr int StatisticsIntervalMs = 100;

    static constexpr int ReportSize = UsbAdapterProtocol::ReportSize;
    // The number of a package report [6, 0x60, ..., two hex characters at
    // 10 and 11, ...]; false for any other report.
    static bool packageNumber(const uint8_t *report, uint32_t *number);
    // After a failed read (a link without reports, a removed adapter) the
    // loop waits this long, or until stopped, instead of spinning.
    static constexpr int FailedReadBackoffMs = 10;

signals:
    void printMessage(QString msg);
    void statisticsChanged(PacketFigures figures);
    // The last signal of a loop: the figures at its end.
    void statisticsFinished(PacketFigures figures);

public slots:
    void receivePackageNumber();

private:
    void waitAfterFailedRead();

    QHID_Basic_Class *device;
    uint64_t expectedPackets = 0;
    std::atomic<bool> stopRequested{false};
    std::mutex stopMutex;
    std::condition_variable stopSignal;
};

#endif // QWORKTHREAD_H
