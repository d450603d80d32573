// SPDX-License-Identifier: Apache-2.0
#ifndef SIMADAPTERMODEL_H
#define SIMADAPTERMODEL_H

#include "SimReport.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// Behaviour of one simulated adapter, independent of how reports reach it
// (in-process HID layer or the kernel's uhid). Thread-safe.
class SimAdapterModel
{
public:
    virtual ~SimAdapterModel() = default;

    virtual uint16_t vendorId() const = 0;
    virtual uint16_t productId() const = 0;
    virtual std::string name() const = 0;
    // Report lengths, ID byte included; whether reports carry a report ID.
    virtual uint16_t inputReportLength() const = 0;
    virtual uint16_t outputReportLength() const = 0;
    virtual bool numberedReports() const = 0;
    // HID report descriptor of the adapter (used by the uhid front-end).
    virtual std::vector<uint8_t> reportDescriptor() const = 0;

    // An output report arrived (ID byte first); returns the input reports it
    // answers with, in order (ID byte first), possibly none.
    virtual std::vector<SimReport> onOutputReport(const SimReport &report) = 0;
    // How long after an output report its answers reach the host. An adapter
    // works through its commands in turn, so an answer never overtakes an
    // earlier one.
    virtual std::chrono::microseconds answerDelay() const { return std::chrono::microseconds(0); }
    // Asked first for every output report: false stalls it, so the host's
    // write fails and onOutputReport never sees it. Called without the
    // transport's lock held, so a model may unplug its device from here.
    virtual bool takesOutputReport(const SimReport &) { return true; }

    // Where reports the adapter sends on its own (not as an answer) go; the
    // transport serving the model installs it and removes it (nullptr)
    // before it goes away. Without one such reports are lost.
    using InputSink = std::function<void(const SimReport &report)>;
    void setInputSink(InputSink sink)
    {
        std::lock_guard<std::mutex> lock(sinkMutex);
        inputSink = std::move(sink);
    }

protected:
    void sendInputReport(const SimReport &report)
    {
        std::lock_guard<std::mutex> lock(sinkMutex);
        if (inputSink)
            inputSink(report);
    }

private:
    std::mutex sinkMutex;
    InputSink inputSink;
};

#endif // SIMADAPTERMODEL_H
