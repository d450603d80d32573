// SPDX-License-Identifier: Apache-2.0
// tarnlink-uhid: makes the simulated SPI bridge and USB adapter real HID
// devices of this machine's kernel (/dev/uhid), so that Tarnlink and the
// real-HID tests find them like plugged-in adapters. Reads commands from
// standard input (see UhidFrontEnd.h) until "quit", SIGINT or SIGTERM; at
// the end of the input it keeps the devices until a signal arrives.
#include "UhidFrontEnd.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <poll.h>
#include <string>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

void printUsage(const char *program)
{
    std::printf("Usage: %s [--bridges N] [--usb-adapters N]\n"
                "Creates N simulated SPI bridges (10C4:0033, default 1) and USB adapters\n"
                "(10C4:82CD, default 1) through /dev/uhid, all wired to one simulated chip.\n"
                "Commands on standard input: list, plug|unplug bridge|usb [N],\n"
                "reg 1|2|3 ADDR, quit.\n",
                program);
}

bool parseCount(const char *text, int *count)
{
    char *end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (*text == '\0' || *end != '\0' || value < 0 || value > 16)
        return false;
    *count = static_cast<int>(value);
    return true;
}

int signalDescriptor()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    sigprocmask(SIG_BLOCK, &signals, nullptr);
    return signalfd(-1, &signals, SFD_CLOEXEC);
}

void reply(const std::string &text)
{
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}

// Serves commands until quit or a signal. Input is read a line at a time
// with read(2) so poll() sees exactly what is still unread.
void serve(UhidFrontEnd &frontEnd, int signalFd)
{
    bool inputOpen = true;
    std::string pending;
    while (!frontEnd.quitRequested()) {
        pollfd fds[2] = {{signalFd, POLLIN, 0}, {inputOpen ? STDIN_FILENO : -1, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0)
            continue;
        if (fds[0].revents)
            return;
        if (!fds[1].revents)
            continue;
        char buffer[512];
        const ssize_t got = read(STDIN_FILENO, buffer, sizeof(buffer));
        if (got <= 0) {
            inputOpen = false;
            continue;
        }
        pending.append(buffer, static_cast<size_t>(got));
        for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
            reply(frontEnd.execute(pending.substr(0, end)));
            pending.erase(0, end + 1);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    int bridges = 1;
    int usbAdapters = 1;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--bridges") == 0 && hasValue && parseCount(argv[i + 1], &bridges)) {
            ++i;
        } else if (std::strcmp(argv[i], "--usb-adapters") == 0 && hasValue && parseCount(argv[i + 1], &usbAdapters)) {
            ++i;
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            printUsage(argv[0]);
            return 0;
        } else {
            printUsage(argv[0]);
            return 2;
        }
    }

    const int signalFd = signalDescriptor();
    UhidFrontEnd frontEnd(bridges, usbAdapters);
    std::string error;
    if (!frontEnd.plugAll(&error)) {
        std::fprintf(stderr, "tarnlink-uhid: %s\n", error.c_str());
        return 1;
    }
    reply(frontEnd.listing() + "ready\n");
    serve(frontEnd, signalFd);
    frontEnd.unplugAll();
    return 0;
}
