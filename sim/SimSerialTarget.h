#ifndef SIMSERIALTARGET_H
#define SIMSERIALTARGET_H

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class SimChip;

// A serial target on a real pseudo-terminal pair: the link opens portPath()
// like any serial device; a thread reads 8-byte frames from the master side,
// applies them to the chip and answers reads with the raw value bytes,
// least significant first. Faults can be switched on to exercise the link.
class SimSerialTarget
{
public:
    using Frame = std::array<uint8_t, 8>;

    enum class Fault {
        None,
        NoAnswer,     // reads are never answered
        ShortAnswer,  // one byte short: 3 of 4, or none of 1
        StaleByte,    // every write frame is followed by one unsolicited byte
        SlowAnswer,   // answers come after slowAnswerDelay()
    };

    static constexpr uint8_t FrameStart = 0x55;
    static constexpr uint8_t StaleByteValue = 0xEE;
    static constexpr int DefaultSlowAnswerDelayMs = 2800;

    explicit SimSerialTarget(SimChip &chip);
    ~SimSerialTarget();
    SimSerialTarget(const SimSerialTarget &) = delete;
    SimSerialTarget &operator=(const SimSerialTarget &) = delete;

    // Opens the pseudo-terminal pair and starts serving; false when the
    // system has no pseudo-terminal to give.
    bool start();
    void stop();
    bool isRunning() const;
    // Device path of the terminal side, e.g. /dev/pts/4.
    std::string portPath() const;

    void setFault(Fault fault);
    Fault fault() const;
    void setSlowAnswerDelay(int ms);
    int slowAnswerDelay() const;
    // Bytes per access in a register space (1 or 4); spaces 1 and 2 are
    // 8-bit and space 3 is 32-bit unless changed.
    void setAccessWidth(int regType, int width);
    int accessWidth(int regType) const;

    std::vector<Frame> receivedFrames() const;
    void clearReceivedFrames();
    bool waitForFrames(std::size_t count, int timeoutMs) const;
    std::size_t bytesSent() const;
    bool waitForBytesSent(std::size_t count, int timeoutMs) const;

private:
    void serve();
    void consume(const uint8_t *data, std::size_t len);
    void handleFrame(const Frame &frame);
    void applyFrame(const Frame &frame);
    void handleWrite(int regType, uint8_t addr, const uint8_t *valueBytes, int width);
    void handleRead(int regType, uint8_t addr);
    void sendBytes(const uint8_t *data, std::size_t len);
    bool pauseUnlessStopping(int ms);
    void closeDescriptors();

    SimChip &chip;
    int masterFd = -1;
    int slaveFd = -1;
    int wakePipe[2] = {-1, -1};
    std::string slavePath;
    std::thread worker;
    std::atomic<bool> stopping{false};
    std::vector<uint8_t> pending;

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    Fault currentFault = Fault::None;
    int slowDelayMs = DefaultSlowAnswerDelayMs;
    int widths[3] = {1, 1, 4};
    std::vector<Frame> frames;
    std::size_t sentCount = 0;
};

#endif // SIMSERIALTARGET_H
