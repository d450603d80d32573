// SPDX-License-Identifier: Apache-2.0
#include "QWorkThread.h"

#include "PacketStatistics.h"
#include "RfTestLog.h"
#include "link/QHID_Basic_Class.h"
#include "link/UsbAdapterProtocol.h"

#include <QElapsedTimer>

#include <chrono>
#include <cstring>
#include <thread>

namespace {
// Hex digits after "0x" up to the first other character; none gives 0.
uint32_t hexPrefixValue(const QString &text)
{
    // Reading starts at index 2 to pass over "0x"; lower-casing admits upper-case digits too, so
    // "0x1g" gives 1 and "0xzz" gives 0.
    uint32_t value = 0;
    for (int i = 2; i < text.size(); ++i) {
        const int digit = QStringLiteral("0123456789abcdef").indexOf(text.at(i).toLower());
        if (digit < 0)
            break;
        value = value * 16 + uint32_t(digit);
    }
    return value;
}
} // namespace

QWorkThread::QWorkThread(QHID_Basic_Class *device, QObject *parent) : QObject(parent), device(device)
{
    qRegisterMetaType<PacketFigures>();
}

void QWorkThread::requestStop()
{
    {
        // Setting the flag under the mutex means a waiter cannot check the predicate, miss the
        // change and then sleep through it; the notify comes after the lock is released.
        std::lock_guard<std::mutex> lock(stopMutex);
        stopRequested = true;
    }
    stopSignal.notify_all();
}

bool QWorkThread::packageNumber(const uint8_t *report, uint32_t *number)
{
    using namespace UsbAdapterProtocol;
    // Any other report returns false and leaves *number untouched.
    if (report[0] != ReportId || report[1] != PackageReport)
        return false;
    // The two bytes are read as Latin-1 characters; if the first one is not a hex digit the number
    // is 0.
    const QString text = QStringLiteral("0x") + QChar::fromLatin1(char(report[PackageNumberOffset]))
                         + QChar::fromLatin1(char(report[PackageNumberOffset + 1]));
    *number = hexPrefixValue(text);
    return true;
}

void QWorkThread::waitAfterFailedRead()
{
    std::unique_lock<std::mutex> lock(stopMutex);
    // Returns at once if a stop is already requested, otherwise after the backoff or on the stop
    // notification, whichever comes first.
    stopSignal.wait_for(lock, std::chrono::milliseconds(FailedReadBackoffMs), [this] { return stopRequested.load(); });
}

void QWorkThread::receivePackageNumber()
{
    // The logging sequence is separate from the statistics: a gap stops it, so no later number is
    // printed until the expected one arrives.
    uint32_t expected = 1;
    uint8_t report[ReportSize];
    PacketStatistics statistics(expectedPackets);
    QElapsedTimer clock;
    clock.start();
    // Times are measured from the loop's own clock, so the test starts at 0 ms.
    statistics.start(0);
    int64_t publishAtMs = StatisticsIntervalMs;
    qCDebug(lcRfTest) << "receive loop started";
    for (;;) {
        // Cleared so that a failed read leaves no earlier report behind to be parsed again.
        std::memset(report, 0, sizeof report);
        const bool read = device->readData(report, ReportSize);
        const int64_t nowMs = clock.elapsed();
        uint32_t number = 0;
        if (packageNumber(report, &number)) {
            statistics.record(uint8_t(number), nowMs);
            if (number == expected) {
                emit printMessage(QStringLiteral("0x%1").arg(number, 0, 16));
                ++expected;
            }
        }
        // The next deadline counts from now, so a late publish pushes the following one back
        // instead of bunching updates.
        if (nowMs >= publishAtMs) {
            emit statisticsChanged(statistics.snapshot(nowMs));
            publishAtMs = nowMs + StatisticsIntervalMs;
        }
        // A successful read yields only briefly; a failed one backs off so a silent link does not
        // spin.
        if (read)
            std::this_thread::sleep_for(std::chrono::microseconds(1));
        else
            waitAfterFailedRead();
        // Checked after the read and the wait, so the loop ends at most one read after the stop
        // request.
        if (stopRequested)
            break;
    }
    // Emitted after the loop, so it is the last signal of this run.
    emit statisticsFinished(statistics.finish(clock.elapsed()));
    qCDebug(lcRfTest) << "receive loop stopped, next expected" << expected;
}
