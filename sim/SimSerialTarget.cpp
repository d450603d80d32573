// SPDX-License-Identifier: Apache-2.0
// The parts of SimSerialTarget every system shares; serving the terminal is
// in SimSerialTargetPosix.cpp, and SimSerialTargetWin.cpp says why Windows
// has none.
#include "SimSerialTarget.h"

#include <chrono>
#include <thread>

SimSerialTarget::SimSerialTarget(std::shared_ptr<SimSerialModel> model) : serialModel(std::move(model))
{}

// The model made here is owned by the target alone.
SimSerialTarget::SimSerialTarget(SimChip &chip) : SimSerialTarget(std::make_shared<SimSerialModel>(chip))
{}

SimSerialTarget::~SimSerialTarget()
{
    // Serving stops before any member is destroyed.
    stop();
}

SimSerialModel &SimSerialTarget::model()
{
    return *serialModel;
}

bool SimSerialTarget::isRunning() const
{
    // Running means the worker thread is joinable, not that the port is still open.
    return worker.joinable();
}

std::string SimSerialTarget::portPath() const
{
    return slavePath;
}

std::string SimSerialTarget::startError() const
{
    return startProblem;
}

std::vector<SimSerialTarget::Frame> SimSerialTarget::receivedFrames() const
{
    std::lock_guard<std::mutex> lock(mutex);
    // A copy made under the lock, so the caller can read it while the serving thread appends.
    return frames;
}

void SimSerialTarget::clearReceivedFrames()
{
    std::lock_guard<std::mutex> lock(mutex);
    frames.clear();
}

bool SimSerialTarget::waitForFrames(std::size_t count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(mutex);
    // The predicate is checked before waiting, so a count already reached, or 0, returns true at
    // once; false means it was not reached within timeoutMs.
    return changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return frames.size() >= count; });
}

std::size_t SimSerialTarget::bytesSent() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return sentCount;
}

bool SimSerialTarget::waitForBytesSent(std::size_t count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(mutex);
    // Same as waitForFrames, but for the byte count sent.
    return changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return sentCount >= count; });
}

bool SimSerialTarget::pauseUnlessStopping(int ms)
{
    std::unique_lock<std::mutex> lock(mutex);
    // True after the full pause, false once stopping is set; it wakes early only when changed is
    // notified.
    return !changed.wait_for(lock, std::chrono::milliseconds(ms), [&] { return stopping.load(); });
}

// The kernel tells no one when its buffers hand the bytes on, so this polls.
bool SimSerialTarget::waitForUnreadBytesAtPort(std::size_t count, int timeoutMs) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Polled every millisecond; a timeout of 0 still checks once before returning false.
    while (unreadBytesAtPort() < count) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
