// SPDX-License-Identifier: Apache-2.0
#include "SimPackageGenerator.h"

#include <algorithm>

namespace {
char hexDigit(int value)
{
    // Masking to the low four bits lets any value pick one of the sixteen digits: 0x3C >> 4 gives
    // '3' and 0x3C gives 'C'.
    return "0123456789ABCDEF"[value & 0x0F];
}
} // namespace

SimPackageGenerator::SimPackageGenerator(Emit emit) : emitReport(std::move(emit))
{}

SimPackageGenerator::~SimPackageGenerator()
{
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        // Setting quit wakes the thread from any of its waits, and it returns; joining afterwards
        // means emitReport is never called after destruction.
        quit = true;
        running = false;
    }
    changed.notify_all();
    if (generatorThread.joinable())
        generatorThread.join();
}

SimReport SimPackageGenerator::packageReport(uint8_t number)
{
    SimReport report(ReportLength, 0);
    report[0] = ReportId;
    report[1] = PackageMarker;
    report[NumberOffset] = uint8_t(hexDigit(number >> 4));
    report[NumberOffset + 1] = uint8_t(hexDigit(number));
    return report;
}

void SimPackageGenerator::setStream(const SimPackageStream &stream)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    packageStream = stream;
}

SimPackageStream SimPackageGenerator::stream() const
{
    std::lock_guard<std::mutex> lock(stateMutex);
    return packageStream;
}

void SimPackageGenerator::start()
{
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        running = true;
        // The new epoch ends any wait of the thread's current run, the due wait or the idle wait
        // after a used-up stream, so it starts over with the fresh index and due time.
        ++runEpoch;
        index = 0;
        pending.clear();
        // The first report comes one interval after start(), not at once.
        due = std::chrono::steady_clock::now() + std::chrono::microseconds(packageStream.intervalUs);
        // One thread serves for the generator's whole life; later starts only wake it.
        if (!generatorThread.joinable())
            generatorThread = std::thread(&SimPackageGenerator::run, this);
    }
    changed.notify_all();
}

// Reports are sent with stateMutex held, so taking it here waits for one that
// is on its way.
void SimPackageGenerator::stop()
{
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        running = false;
        // The changed epoch makes the thread leave its due wait and go back to waiting for
        // running.
        ++runEpoch;
    }
    changed.notify_all();
}

bool SimPackageGenerator::isRunning() const
{
    std::lock_guard<std::mutex> lock(stateMutex);
    return running;
}

uint64_t SimPackageGenerator::reportsSent() const
{
    // Atomic, so it can be read without stateMutex, even while a report is being emitted under it.
    return sentCount.load();
}

void SimPackageGenerator::run()
{
    std::unique_lock<std::mutex> lock(stateMutex);
    for (;;) {
        changed.wait(lock, [this] { return quit || running; });
        if (quit)
            return;
        const uint64_t epoch = runEpoch;
        // A true result means quit or a new epoch arrived before the due time, so the loop
        // re-checks state; false means the due time passed in the same run.
        if (changed.wait_until(lock, due, [&] { return quit || runEpoch != epoch; }))
            continue;
        uint8_t number = 0;
        if (!nextNumber(&number)) {
            // A listed stream is used up: quiet until stopped or restarted.
            changed.wait(lock, [&] { return quit || runEpoch != epoch; });
            continue;
        }
        // emitReport is called with stateMutex held, so it must not call back into this generator,
        // or it would block on the same mutex.
        emitReport(packageReport(number));
        sentCount.fetch_add(1);
        // Like an interrupt endpoint polled at a fixed rate: a late turn
        // sends one report, not a burst to catch up.
        due = std::max(due + std::chrono::microseconds(std::max(packageStream.intervalUs, 1)),
                       std::chrono::steady_clock::now());
    }
}

bool SimPackageGenerator::nextNumber(uint8_t *number)
{
    // A left-out position queues nothing, so positions are taken until one queues a number or the
    // stream ends.
    while (pending.empty()) {
        if (!queuePosition())
            return false;
    }
    *number = pending.front();
    pending.pop_front();
    return true;
}

// Takes the next position with its faults applied; false once the stream
// has ended.
bool SimPackageGenerator::queuePosition()
{
    if (endsAt(index))
        return false;
    const size_t position = index++;
    if (leftOut(position))
        return true;
    const int swapEvery = packageStream.swapEvery;
    // With swapEvery 3 the numbers come out 1, 2, 4, 3, 5, 6, 8, 7; no swap is done when the
    // position behind lies past the end.
    if (swapEvery > 0 && (position + 1) % size_t(swapEvery) == 0 && !endsAt(index)) {
        const size_t behind = index++;
        if (!leftOut(behind))
            queueNumber(behind);
    }
    queueNumber(position);
    return true;
}

void SimPackageGenerator::queueNumber(size_t position)
{
    const bool listed = !packageStream.numbers.empty();
    // An unlisted number is position + 1 cut to a byte: position 254 gives 0xFF and position 255
    // gives 0x00.
    const uint8_t value = listed ? packageStream.numbers[position] : uint8_t(position + 1);
    const int duplicateEvery = packageStream.duplicateEvery;
    const bool twice = duplicateEvery > 0 && (position + 1) % size_t(duplicateEvery) == 0;
    // A repeats value below 1 counts as 1; with repeats 2 a duplicated number is queued 4 times.
    const int copies = std::max(packageStream.repeats, 1) * (twice ? 2 : 1);
    pending.insert(pending.end(), size_t(copies), value);
}

bool SimPackageGenerator::endsAt(size_t position) const
{
    const bool listed = !packageStream.numbers.empty();
    if (listed && position >= packageStream.numbers.size())
        return true;
    // stopAfter counts positions, left-out ones included.
    return packageStream.stopAfter > 0 && position >= size_t(packageStream.stopAfter);
}

bool SimPackageGenerator::leftOut(size_t position) const
{
    const bool listed = !packageStream.numbers.empty();
    const size_t number = position + 1;
    // Gaps apply only to a counted stream, while bursts apply to both; burstFrom 5 with
    // burstLength 3 leaves out the numbers at positions 5, 6 and 7.
    if (!listed && packageStream.gapEvery > 0 && number % size_t(packageStream.gapEvery) == 0)
        return true;
    return packageStream.burstLength > 0 && packageStream.burstFrom > 0 && number >= size_t(packageStream.burstFrom)
           && number < size_t(packageStream.burstFrom) + size_t(packageStream.burstLength);
}
