// SPDX-License-Identifier: Apache-2.0
#include "UhidDevice.h"

#include <linux/uhid.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

constexpr const char *UhidNode = "/dev/uhid";
constexpr const char *HidrawClass = "/sys/class/hidraw";
constexpr uint16_t BusUsb = 0x03;

std::string systemError(const std::string &what)
{
    return what + ": " + std::strerror(errno);
}

// HID_UNIQ of the HID device behind one hidraw class entry.
std::string hidUniqOf(const std::string &hidrawName)
{
    std::ifstream uevent(std::string(HidrawClass) + "/" + hidrawName + "/device/uevent");
    std::string line;
    while (std::getline(uevent, line)) {
        if (line.rfind("HID_UNIQ=", 0) == 0)
            return line.substr(9);
    }
    return std::string();
}

void copyText(uint8_t *dest, size_t size, const std::string &text)
{
    std::memset(dest, 0, size);
    std::memcpy(dest, text.data(), std::min(text.size(), size - 1));
}

} // namespace

UhidDevice::UhidDevice(std::shared_ptr<SimAdapterModel> model, std::string uniq)
    : adapter(std::move(model)), uniqText(std::move(uniq))
{}

UhidDevice::~UhidDevice()
{
    unplug();
}

bool UhidDevice::plug(int waitMs)
{
    if (isPlugged())
        return true;
    if (!openAndCreate()) {
        closeDescriptors();
        return false;
    }
    startThreads();
    adapter->setInputSink([this](const SimReport &report) { sendInputReport(report); });
    if (!waitForHidraw(waitMs)) {
        setError("no hidraw node appeared for " + uniqText + " (is hid-generic loaded?)");
        unplug();
        return false;
    }
    return true;
}

bool UhidDevice::openAndCreate()
{
    uhidFd = ::open(UhidNode, O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (uhidFd < 0) {
        setError(systemError(std::string("open ") + UhidNode));
        return false;
    }
    wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    queueFd = ::eventfd(0, EFD_CLOEXEC);
    if (wakeFd < 0 || queueFd < 0) {
        setError(systemError("eventfd"));
        return false;
    }

    const std::vector<uint8_t> descriptor = adapter->reportDescriptor();
    if (descriptor.empty() || descriptor.size() > HID_MAX_DESCRIPTOR_SIZE) {
        setError("report descriptor of " + adapter->name() + " has a bad size");
        return false;
    }
    uhid_event event{};
    event.type = UHID_CREATE2;
    uhid_create2_req &req = event.u.create2;
    copyText(req.name, sizeof(req.name), adapter->name());
    copyText(req.phys, sizeof(req.phys), "tarnlink-uhid/" + uniqText);
    copyText(req.uniq, sizeof(req.uniq), uniqText);
    req.rd_size = static_cast<uint16_t>(descriptor.size());
    req.bus = BusUsb;
    req.vendor = adapter->vendorId();
    req.product = adapter->productId();
    req.version = 0x0100;
    std::memcpy(req.rd_data, descriptor.data(), descriptor.size());
    if (!writeEvent(event)) {
        setError(systemError("UHID_CREATE2 for " + adapter->name()));
        return false;
    }
    return true;
}

bool UhidDevice::waitForHidraw(int waitMs)
{
    // The kernel adds the HID device from a work queue: the node shows up
    // shortly after UHID_CREATE2 returns.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (hidrawPath().empty()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void UhidDevice::unplug()
{
    if (uhidFd < 0)
        return;
    adapter->setInputSink(nullptr);
    uhid_event event{};
    event.type = UHID_DESTROY;
    writeEvent(event);
    stopThreads();
    closeDescriptors();
}

void UhidDevice::startThreads()
{
    stopping = false;
    readThread = std::thread(&UhidDevice::readLoop, this);
    answerThread = std::thread(&UhidDevice::answerLoop, this);
}

void UhidDevice::stopThreads()
{
    if (readThread.joinable()) {
        const uint64_t one = 1;
        if (::write(wakeFd, &one, sizeof(one)) < 0)
            setError(systemError("waking the uhid read thread"));
        readThread.join();
    }
    {
        std::lock_guard<PriorityInheritanceMutex> guard(queueLock);
        stopping = true;
        waitingReports.clear();
    }
    signalQueue();
    if (answerThread.joinable())
        answerThread.join();
}

void UhidDevice::closeDescriptors()
{
    if (uhidFd >= 0)
        ::close(uhidFd);
    if (wakeFd >= 0)
        ::close(wakeFd);
    if (queueFd >= 0)
        ::close(queueFd);
    queueFd = -1;
    uhidFd = -1;
    wakeFd = -1;
}

bool UhidDevice::isPlugged() const
{
    return uhidFd >= 0;
}

SimAdapterModel &UhidDevice::model()
{
    return *adapter;
}

const std::string &UhidDevice::uniq() const
{
    return uniqText;
}

std::string UhidDevice::hidrawPath() const
{
    if (!isPlugged())
        return std::string();
    DIR *dir = ::opendir(HidrawClass);
    if (!dir)
        return std::string();
    std::string found;
    while (dirent *entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.rfind("hidraw", 0) == 0 && hidUniqOf(name) == uniqText) {
            found = "/dev/" + name;
            break;
        }
    }
    ::closedir(dir);
    if (!found.empty() && ::access(found.c_str(), F_OK) != 0)
        return std::string();
    return found;
}

std::string UhidDevice::lastError() const
{
    std::lock_guard<std::mutex> guard(errorLock);
    return errorText;
}

uint64_t UhidDevice::outputReportsReceived() const
{
    return received.load();
}

uint64_t UhidDevice::outputReportsAnswered() const
{
    return answered.load();
}

bool UhidDevice::allOutputReportsAnswered() const
{
    std::lock_guard<PriorityInheritanceMutex> guard(queueLock);
    return waitingReports.empty() && !answering;
}

void UhidDevice::setError(const std::string &text)
{
    std::lock_guard<std::mutex> guard(errorLock);
    errorText = text;
}

// Kept short: while this thread is away from read(), the kernel's queue
// fills, and a host writing reports back to back fills it within 31 writes.
void UhidDevice::readLoop()
{
    raiseReadPriority();
    pollfd fds[2] = {{uhidFd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    for (;;) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            setError(systemError("poll on /dev/uhid"));
            return;
        }
        if (fds[1].revents)
            return;
        if (fds[0].revents & (POLLERR | POLLHUP))
            return;
        if ((fds[0].revents & POLLIN) && !readWaitingEvents())
            return;
    }
}

// Reads until the kernel has nothing more; false on a read error.
bool UhidDevice::readWaitingEvents()
{
    for (;;) {
        uhid_event event{};
        const ssize_t got = ::read(uhidFd, &event, sizeof(event));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN)
                return true;
            setError(systemError("read /dev/uhid"));
            return false;
        }
        handleEvent(event);
    }
}

void UhidDevice::raiseReadPriority()
{
    // A real-time reader on the writer's CPU runs as soon as the kernel
    // queues an event, before the writer's next report. Without the right to
    // it (not root) the reader keeps its normal priority and a fast writer
    // can still outrun it.
    sched_param param{};
    param.sched_priority = sched_get_priority_min(SCHED_FIFO);
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
}

void UhidDevice::handleEvent(const uhid_event &event)
{
    switch (event.type) {
    case UHID_OUTPUT: queueOutputReport(event.u.output.data, event.u.output.size); break;
    case UHID_GET_REPORT: refuseRequest(UHID_GET_REPORT_REPLY, event.u.get_report.id); break;
    case UHID_SET_REPORT: refuseRequest(UHID_SET_REPORT_REPLY, event.u.set_report.id); break;
    default:
        // START, STOP, OPEN and CLOSE need nothing from an adapter model.
        break;
    }
}

void UhidDevice::queueOutputReport(const uint8_t *data, size_t size)
{
    if (size == 0 || size > UHID_DATA_MAX)
        return;
    // The kernel hands over the report ID byte first, 0 included for an
    // adapter without numbered reports: exactly the model's report layout.
    {
        std::lock_guard<PriorityInheritanceMutex> guard(queueLock);
        waitingReports.emplace_back(data, data + size);
        received.fetch_add(1);
    }
    signalQueue();
}

// An eventfd rather than a condition variable: its write never waits, so
// the read thread cannot block on a lock held by the answer thread.
void UhidDevice::signalQueue()
{
    const uint64_t one = 1;
    if (::write(queueFd, &one, sizeof(one)) < 0)
        setError(systemError("signalling the uhid answer thread"));
}

void UhidDevice::waitForQueue()
{
    uint64_t count = 0;
    while (::read(queueFd, &count, sizeof(count)) < 0 && errno == EINTR) {
    }
}

void UhidDevice::answerLoop()
{
    SimReport report;
    while (nextOutputReport(&report))
        answerOutputReport(report);
}

// Waits for the next queued report; false once the device is being unplugged.
bool UhidDevice::nextOutputReport(SimReport *report)
{
    for (;;) {
        {
            std::lock_guard<PriorityInheritanceMutex> guard(queueLock);
            answering = false;
            if (stopping)
                return false;
            if (!waitingReports.empty()) {
                *report = std::move(waitingReports.front());
                waitingReports.pop_front();
                answering = true;
                return true;
            }
        }
        // A report queued after the look above has already counted up the
        // eventfd: this returns at once.
        waitForQueue();
    }
}

void UhidDevice::answerOutputReport(const SimReport &report)
{
    // hidraw has already reported the write as done; a refusal can only
    // show as a missing answer here.
    if (!adapter->takesOutputReport(report)) {
        answered.fetch_add(1);
        return;
    }
    const auto arrived = std::chrono::steady_clock::now();
    const std::vector<SimReport> answers = adapter->onOutputReport(report);
    // Like the adapter, this thread takes one command at a time: a delayed
    // answer holds back everything after it, and a command without answer
    // is done at once.
    if (!answers.empty())
        std::this_thread::sleep_until(arrived + adapter->answerDelay());
    for (const SimReport &answer : answers)
        sendInputReport(answer);
    answered.fetch_add(1);
}

void UhidDevice::refuseRequest(uint32_t type, uint32_t id)
{
    // The adapters have no feature reports; answering at once keeps the
    // caller from waiting for the kernel's time-out.
    uhid_event reply{};
    reply.type = type;
    if (type == UHID_GET_REPORT_REPLY) {
        reply.u.get_report_reply.id = id;
        reply.u.get_report_reply.err = EIO;
    } else {
        reply.u.set_report_reply.id = id;
        reply.u.set_report_reply.err = EIO;
    }
    writeEvent(reply);
}

bool UhidDevice::sendInputReport(const SimReport &report)
{
    // Without numbered reports the kernel expects the data alone.
    const size_t skip = adapter->numberedReports() ? 0 : 1;
    if (report.size() <= skip || report.size() - skip > UHID_DATA_MAX)
        return false;
    uhid_event event{};
    event.type = UHID_INPUT2;
    event.u.input2.size = static_cast<uint16_t>(report.size() - skip);
    std::memcpy(event.u.input2.data, report.data() + skip, event.u.input2.size);
    return writeEvent(event);
}

bool UhidDevice::writeEvent(const uhid_event &event)
{
    // uhid takes one event per write; its size is the whole structure.
    const ssize_t written = ::write(uhidFd, &event, sizeof(event));
    return written == static_cast<ssize_t>(sizeof(event));
}
