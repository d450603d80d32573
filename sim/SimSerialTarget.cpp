#include "SimSerialTarget.h"

#include "SimChip.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {
constexpr uint8_t WideWriteCode = 0x84;

// Access codes: writes 0x80/0x82/0x84 and reads 0x81/0x83/0x85 for types 1/2/3.
int regTypeOf(uint8_t code)
{
    if (code < 0x80 || code > 0x85)
        return 0;
    return (code - 0x80) / 2 + 1;
}

bool isReadCode(uint8_t code)
{
    return (code & 1) != 0;
}

uint32_t littleEndian(const uint8_t *bytes, int width)
{
    uint32_t value = 0;
    for (int i = 0; i < width; ++i)
        value |= uint32_t(bytes[i]) << (8 * i);
    return value;
}

bool validWidth(int width)
{
    return width >= 1 && width <= 4;
}
}

SimSerialTarget::SimSerialTarget(SimChip &chip)
    : chip(chip)
{
}

SimSerialTarget::~SimSerialTarget()
{
    stop();
}

bool SimSerialTarget::start()
{
    if (isRunning())
        return true;
    termios raw {};
    cfmakeraw(&raw);
    cfsetspeed(&raw, B115200);
    char name[128] = {};
    if (::openpty(&masterFd, &slaveFd, name, &raw, nullptr) != 0)
        return false;
    // The terminal side stays open here too, so the master never sees a
    // hang-up while the link closes and reopens the port.
    if (::pipe(wakePipe) != 0) {
        closeDescriptors();
        return false;
    }
    slavePath = name;
    pending.clear();
    stopping = false;
    worker = std::thread(&SimSerialTarget::serve, this);
    return true;
}

void SimSerialTarget::stop()
{
    if (!worker.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    const uint8_t wake = 1;
    [[maybe_unused]] ssize_t ignored = ::write(wakePipe[1], &wake, 1);
    changed.notify_all();
    worker.join();
    closeDescriptors();
}

bool SimSerialTarget::isRunning() const
{
    return worker.joinable();
}

std::string SimSerialTarget::portPath() const
{
    return slavePath;
}

void SimSerialTarget::setFault(Fault fault)
{
    std::lock_guard<std::mutex> lock(mutex);
    currentFault = fault;
}

SimSerialTarget::Fault SimSerialTarget::fault() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return currentFault;
}

void SimSerialTarget::setSlowAnswerDelay(int ms)
{
    std::lock_guard<std::mutex> lock(mutex);
    slowDelayMs = ms;
}

int SimSerialTarget::slowAnswerDelay() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return slowDelayMs;
}

void SimSerialTarget::setAccessWidth(int regType, int width)
{
    if (regType < 1 || regType > 3 || (width != 1 && width != 4))
        return;
    std::lock_guard<std::mutex> lock(mutex);
    widths[regType - 1] = width;
}

int SimSerialTarget::accessWidth(int regType) const
{
    if (regType < 1 || regType > 3)
        return 0;
    std::lock_guard<std::mutex> lock(mutex);
    return widths[regType - 1];
}

std::vector<SimSerialTarget::Frame> SimSerialTarget::receivedFrames() const
{
    std::lock_guard<std::mutex> lock(mutex);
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
    return changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                            [&] { return frames.size() >= count; });
}

std::size_t SimSerialTarget::bytesSent() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return sentCount;
}

bool SimSerialTarget::waitForBytesSent(std::size_t count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                            [&] { return sentCount >= count; });
}

void SimSerialTarget::serve()
{
    uint8_t buffer[256];
    while (!stopping) {
        pollfd fds[2] = {{masterFd, POLLIN, 0}, {wakePipe[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (fds[1].revents != 0)
            break;
        if ((fds[0].revents & POLLIN) == 0) {
            // Hang-up or error without data: avoid spinning while it lasts.
            pauseUnlessStopping(10);
            continue;
        }
        const ssize_t got = ::read(masterFd, buffer, sizeof buffer);
        if (got > 0)
            consume(buffer, static_cast<std::size_t>(got));
        else if (got < 0 && errno != EINTR && errno != EAGAIN)
            pauseUnlessStopping(10);
    }
}

void SimSerialTarget::consume(const uint8_t *data, std::size_t len)
{
    pending.insert(pending.end(), data, data + len);
    while (!pending.empty()) {
        if (pending.front() != FrameStart) {
            // Resynchronise on the next start byte.
            pending.erase(pending.begin());
            continue;
        }
        if (pending.size() < Frame().size())
            return;
        Frame frame;
        std::copy(pending.begin(), pending.begin() + frame.size(), frame.begin());
        pending.erase(pending.begin(), pending.begin() + frame.size());
        handleFrame(frame);
    }
}

void SimSerialTarget::handleFrame(const Frame &frame)
{
    applyFrame(frame);
    // Recorded once applied, so a waiter sees the chip already changed.
    {
        std::lock_guard<std::mutex> lock(mutex);
        frames.push_back(frame);
    }
    changed.notify_all();
}

void SimSerialTarget::applyFrame(const Frame &frame)
{
    const uint8_t code = frame[1];
    const int regType = regTypeOf(code);
    if (regType == 0)
        return;
    if (isReadCode(code))
        handleRead(regType, frame[2]);
    else if (code == WideWriteCode)
        handleWrite(regType, frame[3], &frame[4], frame[2]);
    else
        handleWrite(regType, frame[2], &frame[3], accessWidth(regType));
}

void SimSerialTarget::handleWrite(int regType, uint8_t addr, const uint8_t *valueBytes, int width)
{
    if (!validWidth(width))
        return;
    chip.writeRegister(regType, addr, littleEndian(valueBytes, width), width);
    if (fault() == Fault::StaleByte)
        sendBytes(&StaleByteValue, 1);
}

void SimSerialTarget::handleRead(int regType, uint8_t addr)
{
    const int width = accessWidth(regType);
    const uint32_t value = chip.readRegister(regType, addr, width);
    uint8_t answer[4];
    for (int i = 0; i < width; ++i)
        answer[i] = uint8_t(value >> (8 * i));

    switch (fault()) {
    case Fault::NoAnswer:
        return;
    case Fault::ShortAnswer:
        sendBytes(answer, static_cast<std::size_t>(width - 1));
        return;
    case Fault::SlowAnswer:
        if (!pauseUnlessStopping(slowAnswerDelay()))
            return;
        break;
    case Fault::None:
    case Fault::StaleByte:
        break;
    }
    sendBytes(answer, static_cast<std::size_t>(width));
}

void SimSerialTarget::sendBytes(const uint8_t *data, std::size_t len)
{
    std::size_t done = 0;
    while (done < len) {
        const ssize_t n = ::write(masterFd, data + done, len - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        sentCount += done;
    }
    changed.notify_all();
}

bool SimSerialTarget::pauseUnlessStopping(int ms)
{
    std::unique_lock<std::mutex> lock(mutex);
    return !changed.wait_for(lock, std::chrono::milliseconds(ms), [&] { return stopping.load(); });
}

void SimSerialTarget::closeDescriptors()
{
    for (int *fd : {&masterFd, &slaveFd, &wakePipe[0], &wakePipe[1]}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}
