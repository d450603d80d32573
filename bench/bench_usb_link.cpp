// SPDX-License-Identifier: Apache-2.0
// Register reads and writes over the USB link, answer-driven and with fixed
// pauses, against the floor of full-speed USB: one interrupt report per
// millisecond and direction, so two reports (command, answer) per read and
// one per write.
//
//   bench_usb_link [--count N] [--kernel] [--mode fast|fixed|both]
//
// Default: the in-process simulated adapter with its 1 ms per-report model
// (the command report takes 1 ms to go out, the answer arrives 1 ms after).
// --kernel: the simulated adapter as a real kernel HID device through
// /dev/uhid (the test VM); there the answer is held 1 ms, the command report
// has no bus model. uhid drops output reports once 32 wait for the simulated
// adapter ("Output queue is full" in the kernel log), where a USB endpoint
// would hold the writer back: writes lost that way show up as registers the
// chip does not hold.
#include "link/QHID_USB_Class.h"
#include "sim/SimBench.h"
#include "sim/uhid/UhidFrontEnd.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

namespace {
constexpr double reportMs = 1.0;
constexpr int regType = 2;

struct Options
{
    int count = 256;
    bool kernel = false;
    bool fast = true;
    bool fixed = true;
};

struct Figures
{
    double readMs = 0;
    double writeMs = 0;
    int failedWrites = 0;
    int failedReads = 0;
    int wrongReads = 0;
    int wrongInChip = 0;
    int errors() const { return failedWrites + failedReads + wrongReads + wrongInChip; }
};

bool parse(const QStringList &args, Options *options)
{
    for (int i = 1; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (arg == "--kernel") {
            options->kernel = true;
        } else if (arg == "--count" && i + 1 < args.size()) {
            bool ok = false;
            options->count = args.at(++i).toInt(&ok);
            if (!ok || options->count < 1 || options->count > 256)
                return false;
        } else if (arg == "--mode" && i + 1 < args.size()) {
            const QString mode = args.at(++i);
            options->fast = mode == "fast" || mode == "both";
            options->fixed = mode == "fixed" || mode == "both";
            if (!options->fast && !options->fixed)
                return false;
        } else {
            return false;
        }
    }
    return true;
}

uint8_t pattern(int addr, uint8_t salt)
{
    return uint8_t(addr * 7 + salt);
}

// Writes `count` registers, then reads them back and counts wrong values.
Figures run(QHID_USB_Class &link, SimChip &chip, int count, uint8_t salt)
{
    Figures figures;
    QElapsedTimer timer;
    timer.start();
    for (int addr = 0; addr < count; ++addr) {
        const uint8_t value = pattern(addr, salt);
        if (!link.writeReg8(regType, uint32_t(addr), &value))
            ++figures.failedWrites;
    }
    figures.writeMs = timer.nsecsElapsed() / 1e6;

    timer.restart();
    for (int addr = 0; addr < count; ++addr) {
        uint8_t value = 0;
        if (!link.readReg8(regType, uint32_t(addr), &value))
            ++figures.failedReads;
        else if (value != pattern(addr, salt))
            ++figures.wrongReads;
    }
    figures.readMs = timer.nsecsElapsed() / 1e6;
    for (int addr = 0; addr < count; ++addr) {
        if (chip.reg8(regType, uint8_t(addr)) != pattern(addr, salt)) {
            if (figures.wrongInChip++ < 8)
                std::printf("register 0x%02x holds 0x%02x, 0x%02x written\n", addr, chip.reg8(regType, uint8_t(addr)),
                            pattern(addr, salt));
        }
    }
    return figures;
}

// What a simulated 1 ms report really takes on this machine (a sleep of
// 1 ms overshoots, more so under load): the floor the simulator can reach.
double measuredReportMs()
{
    const int rounds = 200;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rounds; ++i)
        std::this_thread::sleep_for(std::chrono::microseconds(int(reportMs * 1000)));
    return timer.nsecsElapsed() / 1e6 / rounds;
}

void printRow(const char *mode, const char *op, int count, double totalMs, double reports, double simReportMs)
{
    const double floorMs = reports * reportMs;
    std::printf("%-14s %-6s %6d %11.1f %10.1f %7.2f %12.2f %9.2f\n", mode, op, count, totalMs, floorMs,
                totalMs / floorMs, totalMs / (reports * simReportMs), totalMs / count);
}

int benchmark(QHID_USB_Class &link, SimChip &chip, const Options &options)
{
    const double simReportMs = measuredReportMs();
    std::printf("floor: %.0f ms per report; a simulated report takes %.3f ms here (\"sim ratio\")\n", reportMs,
                simReportMs);
    std::printf("%-14s %-6s %6s %11s %10s %7s %12s %9s\n", "mode", "op", "count", "total ms", "floor ms", "ratio",
                "sim ratio", "ms/op");
    const double readReports = options.count * 2;
    const double writeReports = options.count;
    int errors = 0;
    uint8_t salt = 0x5A;
    for (bool fixed : {false, true}) {
        if ((fixed && !options.fixed) || (!fixed && !options.fast))
            continue;
        link.setFixedPauses(fixed);
        const Figures figures = run(link, chip, options.count, salt++);
        const char *mode = fixed ? "fixed pauses" : "answer-driven";
        printRow(mode, "read", options.count, figures.readMs, readReports, simReportMs);
        printRow(mode, "write", options.count, figures.writeMs, writeReports, simReportMs);
        if (figures.errors())
            std::printf("%-14s failed writes %d, failed reads %d, wrong values read %d, not in the chip %d\n", mode,
                        figures.failedWrites, figures.failedReads, figures.wrongReads, figures.wrongInChip);
        errors += figures.errors();
        std::fflush(stdout);
    }
    return errors == 0 ? 0 : 1;
}

int inProcess(const Options &options)
{
    SimBench bench;
    bench.usbAdapterModel().setAnswerDelay(std::chrono::milliseconds(1));
    SimHidDevice *adapter = bench.plugUsbAdapter();
    SimHidFaults faults;
    faults.latencyMs = int(reportMs);
    adapter->setFaults(faults);
    QHID_USB_Class link;
    if (!link.open()) {
        std::fprintf(stderr, "the simulated adapter did not open\n");
        return 2;
    }
    std::printf("USB link on the in-process simulated adapter, 1 ms per report each way\n");
    return benchmark(link, bench.chip(), options);
}

int throughKernel(const Options &options)
{
    UhidFrontEnd bench(0, 1);
    static_cast<SimUsbAdapter &>(bench.usbAdapter(0).model()).setAnswerDelay(std::chrono::milliseconds(1));
    std::string error;
    if (!bench.plugAll(&error)) {
        std::fprintf(stderr, "uhid: %s\n", error.c_str());
        return 2;
    }
    QHID_USB_Class link;
    if (!link.open()) {
        std::fprintf(stderr, "the uhid adapter did not open (hidraw access?)\n");
        return 2;
    }
    std::printf("USB link through the kernel (uhid, hidraw), answer held 1 ms\n");
    return benchmark(link, bench.chip(), options);
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    Options options;
    if (!parse(app.arguments(), &options)) {
        std::fprintf(stderr, "usage: bench_usb_link [--count N (1-256)] [--kernel] [--mode fast|fixed|both]\n");
        return 2;
    }
    return options.kernel ? throughKernel(options) : inProcess(options);
}
