// SPDX-License-Identifier: Apache-2.0
#ifndef SIMPACKAGEGENERATOR_H
#define SIMPACKAGEGENERATOR_H

#include "SimReport.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// How the USB adapter reports packages while a continuous test runs.
struct SimPackageStream
{
    int intervalUs = 1000;        // one report per interval (full speed: at most one per ms)
    int repeats = 1;              // each number is reported this many times
    int gapEvery = 0;             // every n-th number is left out (0: none)
    std::vector<uint8_t> numbers; // when set: exactly these, in order, then nothing more
    // Faults a lossy link shows, by position in the stream (the first is 1);
    // 0 switches each off.
    int burstFrom = 0; // burstLength numbers from this position on are left out
    int burstLength = 0;
    int duplicateEvery = 0; // every n-th number is reported once more
    int swapEvery = 0;      // every n-th number comes after the one behind it
    int stopAfter = 0;      // nothing more after this many positions
};

// Package reports [6, 0x60, 0 x8, number as two upper-case hex characters,
// 0...] sent from a thread of its own between start() and stop(). Numbers
// count 1, 2, ... and wrap after 0xFF, unless the stream lists them.
// stop() returns only once no report is on its way any more. Thread-safe.
class SimPackageGenerator
{
public:
    using Emit = std::function<void(const SimReport &report)>;
    explicit SimPackageGenerator(Emit emit);
    ~SimPackageGenerator();
    SimPackageGenerator(const SimPackageGenerator &) = delete;
    SimPackageGenerator &operator=(const SimPackageGenerator &) = delete;

    static constexpr uint8_t ReportId = 6;
    static constexpr uint8_t PackageMarker = 0x60;
    static constexpr int NumberOffset = 10;
    static constexpr int ReportLength = 32;
    static SimReport packageReport(uint8_t number);

    void setStream(const SimPackageStream &stream);
    SimPackageStream stream() const;
    // Starts again from the first number when already running.
    void start();
    void stop();
    bool isRunning() const;
    // Reports sent since the generator was made.
    uint64_t reportsSent() const;

private:
    void run();
    // The caller holds stateMutex.
    bool nextNumber(uint8_t *number);
    bool queuePosition();
    void queueNumber(size_t position);
    bool endsAt(size_t position) const;
    bool leftOut(size_t position) const;

    const Emit emitReport;
    mutable std::mutex stateMutex;
    std::condition_variable changed;
    SimPackageStream packageStream;
    bool running = false;
    bool quit = false;
    uint64_t runEpoch = 0;
    // Position in the stream.
    size_t index = 0;
    std::deque<uint8_t> pending; // reports of the positions taken, not yet sent
    std::chrono::steady_clock::time_point due;
    std::atomic<uint64_t> sentCount{0};
    std::thread generatorThread;
};

#endif // SIMPACKAGEGENERATOR_H
