// SPDX-License-Identifier: Apache-2.0
// SimSerialTarget's terminal: a pseudo-terminal pair and the thread that
// serves its master side.
#include "SimSerialTarget.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

bool SimSerialTarget::start()
{
    if (isRunning())
        return true;
    termios raw{};
    cfmakeraw(&raw);
    cfsetspeed(&raw, B115200);
    char name[128] = {};
    startProblem = "no pseudo-terminal";
    if (::openpty(&masterFd, &slaveFd, name, &raw, nullptr) != 0)
        return false;
    // The terminal side stays open here too, so the master never sees a
    // hang-up while the link closes and reopens the port.
    if (::pipe(wakePipe) != 0) {
        closeDescriptors();
        return false;
    }
    slavePath = name;
    startProblem.clear();
    serialModel->resetFraming();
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

// Every descriptor of the terminal side sees the same input queue, so the
// one kept open here counts what the link has not read yet.
std::size_t SimSerialTarget::unreadBytesAtPort() const
{
    int unread = 0;
    if (slaveFd < 0 || ::ioctl(slaveFd, FIONREAD, &unread) != 0)
        return 0;
    return static_cast<std::size_t>(unread);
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
        if (got > 0) {
            for (const Frame &frame : serialModel->takeFrames(buffer, static_cast<std::size_t>(got)))
                handleFrame(frame);
        } else if (got < 0 && errno != EINTR && errno != EAGAIN) {
            pauseUnlessStopping(10);
        }
    }
}

void SimSerialTarget::handleFrame(const Frame &frame)
{
    const SimSerialModel::Answer answer = serialModel->onFrame(frame);
    // Recorded once applied, so a waiter sees the chip already changed, and
    // before the answer goes out, so a host holding the answer sees the frame.
    {
        std::lock_guard<std::mutex> lock(mutex);
        frames.push_back(frame);
    }
    changed.notify_all();
    const bool due = answer.delayMs <= 0 || pauseUnlessStopping(answer.delayMs);
    if (due && !answer.bytes.empty())
        sendBytes(answer.bytes);
}

void SimSerialTarget::sendBytes(const std::vector<uint8_t> &bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(masterFd, bytes.data() + done, bytes.size() - done);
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

void SimSerialTarget::closeDescriptors()
{
    for (int *fd : {&masterFd, &slaveFd, &wakePipe[0], &wakePipe[1]}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}
