// SPDX-License-Identifier: Apache-2.0
#ifndef SIMSERIALTARGET_H
#define SIMSERIALTARGET_H

#include "SimSerialModel.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class SimChip;

// Serves a SimSerialModel on a real pseudo-terminal pair: the link opens
// portPath() like any serial device; a thread reads the master side, hands
// the bytes to the model and writes its answers back. Records the frames
// received and counts the bytes sent, for tests to wait on.
class SimSerialTarget
{
public:
    using Frame = SimSerialModel::Frame;

    explicit SimSerialTarget(std::shared_ptr<SimSerialModel> model);
    // A target with its own model of the given chip.
    explicit SimSerialTarget(SimChip &chip);
    ~SimSerialTarget();
    SimSerialTarget(const SimSerialTarget &) = delete;
    SimSerialTarget &operator=(const SimSerialTarget &) = delete;

    SimSerialModel &model();

    // Opens the pseudo-terminal pair and starts serving; false when the
    // system has no pseudo-terminal to give (Windows has none at all).
    bool start();
    // Why the last start() failed; empty after one that succeeded.
    std::string startError() const;
    void stop();
    bool isRunning() const;
    // Device path of the terminal side, e.g. /dev/pts/4.
    std::string portPath() const;

    // Frames in the order received, each recorded once applied to the chip
    // and before its answer is sent.
    std::vector<Frame> receivedFrames() const;
    void clearReceivedFrames();
    bool waitForFrames(std::size_t count, int timeoutMs) const;
    std::size_t bytesSent() const;
    bool waitForBytesSent(std::size_t count, int timeoutMs) const;
    // Bytes sent that have reached the terminal side and wait there unread.
    // A byte written to the master side gets there a moment later, through
    // the kernel's terminal buffers.
    std::size_t unreadBytesAtPort() const;
    bool waitForUnreadBytesAtPort(std::size_t count, int timeoutMs) const;

private:
    void serve();
    void handleFrame(const Frame &frame);
    void sendBytes(const std::vector<uint8_t> &bytes);
    bool pauseUnlessStopping(int ms);
    void closeDescriptors();

    std::string startProblem;
    std::shared_ptr<SimSerialModel> serialModel;
    int masterFd = -1;
    int slaveFd = -1;
    int wakePipe[2] = {-1, -1};
    std::string slavePath;
    std::thread worker;
    std::atomic<bool> stopping{false};

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::vector<Frame> frames;
    std::size_t sentCount = 0;
};

#endif // SIMSERIALTARGET_H
