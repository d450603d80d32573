// SPDX-License-Identifier: Apache-2.0
#include "WinSerialPort.h"

#include <QDeadlineTimer>

#include <windows.h>

namespace {
// The driver's queues; a frame of the link is far smaller.
constexpr DWORD QueueBytes = 4096;
// Bytes asked for by one ReadFile, into a stack buffer; pullFromDriver keeps reading while a read
// fills it completely.
constexpr DWORD ReadChunk = 4096;

// The handle member is a void pointer so the header needs no windows.h; this turns it back into a
// HANDLE for each API call.
HANDLE toHandle(void *handle)
{
    return static_cast<HANDLE>(handle);
}

// Text of a Windows error code from FormatMessageW, which allocates the buffer itself; when no
// text is found the message is "system error" and the number, e.g. "system error 5".
QString systemMessage(DWORD code)
{
    wchar_t *text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    QString message =
        length > 0 ? QString::fromWCharArray(text, int(length)).trimmed() : QString("system error %1").arg(code);
    LocalFree(text);
    return message;
}

// The enumerations carry Qt's values, not the Win32 codes, so each is mapped by name; NoParity and
// any unlisted value give NOPARITY.
BYTE parityCode(WinSerialPort::Parity parity)
{
    switch (parity) {
    case WinSerialPort::EvenParity: return EVENPARITY;
    case WinSerialPort::OddParity: return ODDPARITY;
    case WinSerialPort::SpaceParity: return SPACEPARITY;
    case WinSerialPort::MarkParity: return MARKPARITY;
    case WinSerialPort::NoParity: break;
    }
    return NOPARITY;
}

// Mapped by name for the same reason as parityCode; OneStop and any unlisted value give
// ONESTOPBIT.
BYTE stopBitsCode(WinSerialPort::StopBits bits)
{
    switch (bits) {
    case WinSerialPort::OneAndHalfStop: return ONE5STOPBITS;
    case WinSerialPort::TwoStop: return TWOSTOPBITS;
    case WinSerialPort::OneStop: break;
    }
    return ONESTOPBIT;
}

// Hardware flow lets CTS gate output and has the driver run RTS as a handshake; otherwise RTS is
// held on. DTR is always on and DSR never gates output. Software flow turns on XON/XOFF in both
// directions.
void setFlowControlBits(DCB &dcb, WinSerialPort::FlowControl flow)
{
    const bool hardware = flow == WinSerialPort::HardwareControl;
    const bool software = flow == WinSerialPort::SoftwareControl;
    dcb.fOutxCtsFlow = hardware;
    dcb.fRtsControl = hardware ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_ENABLE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fOutX = software;
    dcb.fInX = software;
}
} // namespace

WinSerialPort::WinSerialPort(QObject *parent) : QIODevice(parent), handle(INVALID_HANDLE_VALUE)
{}

WinSerialPort::WinSerialPort(const QString &name, QObject *parent) : WinSerialPort(parent)
{
    setPortName(name);
}

WinSerialPort::~WinSerialPort()
{
    close();
}

// Each REG_SZ value under SERIALCOMM is a port name, added once even when several devices list it;
// if the key cannot be opened the list is empty.
QStringList WinSerialPort::availablePortNames()
{
    QStringList names;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_QUERY_VALUE, &key)
        != ERROR_SUCCESS)
        return names;
    // Enumerates until the registry reports no more items; a value whose name or data overflows
    // the 256-character buffers fails and is skipped, as are non-string values.
    for (DWORD index = 0;; ++index) {
        wchar_t valueName[256];
        DWORD valueNameLength = DWORD(std::size(valueName));
        wchar_t data[256];
        // One character short of the buffer, so the terminator written below always fits even when
        // the stored string has none.
        DWORD dataBytes = sizeof(data) - sizeof(wchar_t);
        DWORD type = 0;
        const LONG result = RegEnumValueW(key, index, valueName, &valueNameLength, nullptr, &type,
                                          reinterpret_cast<BYTE *>(data), &dataBytes);
        if (result == ERROR_NO_MORE_ITEMS)
            break;
        if (result != ERROR_SUCCESS || type != REG_SZ)
            continue;
        // dataBytes counts bytes: "COM3" stored with its terminator gives 10 bytes, so index 5 is
        // zeroed.
        data[dataBytes / sizeof(wchar_t)] = L'\0';
        const QString port = QString::fromWCharArray(data);
        if (!port.isEmpty() && !names.contains(port))
            names << port;
    }
    RegCloseKey(key);
    return names;
}

// Only the bare name is kept; open puts the device prefix back.
void WinSerialPort::setPortName(const QString &portName)
{
    // A system path (\\.\COM12) and a bare name name the same port.
    name = portName.startsWith(QLatin1String("\\\\.\\")) ? portName.mid(4) : portName;
}

// The rate is always stored but reaches the driver now only while open; a closed port gets it from
// applyLineSettings inside open.
bool WinSerialPort::setBaudRate(qint32 rate, Directions directions)
{
    // Windows sets one rate for both directions.
    if (directions != AllDirections || rate <= 0) {
        setError(UnsupportedOperationError, tr("Only one baud rate for both directions"));
        return false;
    }
    lineBaudRate = rate;
    return !isOpen() || applyLineSettings();
}

// One rate serves every direction, so the argument is ignored.
qint32 WinSerialPort::baudRate(Directions) const
{
    return lineBaudRate;
}

// As with the rate: stored always, applied now only when open; false only when applying fails.
bool WinSerialPort::setDataBits(DataBits bits)
{
    lineDataBits = bits;
    return !isOpen() || applyLineSettings();
}

bool WinSerialPort::setParity(Parity value)
{
    lineParity = value;
    return !isOpen() || applyLineSettings();
}

bool WinSerialPort::setStopBits(StopBits bits)
{
    lineStopBits = bits;
    return !isOpen() || applyLineSettings();
}

bool WinSerialPort::setFlowControl(FlowControl value)
{
    lineFlowControl = value;
    return !isOpen() || applyLineSettings();
}

// A second open while open is refused rather than reopening.
bool WinSerialPort::open(OpenMode mode)
{
    if (isOpen()) {
        setError(OpenError, tr("The port is already open"));
        return false;
    }
    const std::wstring path = (QLatin1String("\\\\.\\") + name).toStdWString();
    // Access follows the Qt mode; share mode 0 makes the open exclusive, so a port held by another
    // program fails with access denied, reported as PermissionError.
    const DWORD access = (mode & ReadOnly ? GENERIC_READ : 0) | (mode & WriteOnly ? GENERIC_WRITE : 0);
    const HANDLE opened = CreateFileW(path.c_str(), access, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        const bool missing = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
        setSystemError(missing ? DeviceNotFoundError : code == ERROR_ACCESS_DENIED ? PermissionError : OpenError, code);
        return false;
    }
    handle = opened;
    // Bytes left from an earlier session must not reach the new one.
    received.clear();
    // The handle must exist before queues, line settings and non-blocking read timeouts are set;
    // any failure closes it again so the port is never left half open.
    if (!SetupComm(toHandle(handle), QueueBytes, QueueBytes) || !applyLineSettings() || !setReadTimeout(0)) {
        const DWORD code = GetLastError();
        CloseHandle(toHandle(handle));
        handle = INVALID_HANDLE_VALUE;
        // applyLineSettings and setReadTimeout record their own error; SetupComm does not, so
        // OpenError with its code fills in.
        if (lastError == NoError)
            setSystemError(OpenError, code);
        return false;
    }
    // Drops anything the driver queued before the settings took effect.
    PurgeComm(toHandle(handle), PURGE_RXCLEAR | PURGE_TXCLEAR);
    setError(NoError);
    // QIODevice opens last, so isOpen turns true only once the handle is set up; the setters rely
    // on isOpen to decide whether to apply.
    return QIODevice::open(mode);
}

// On a closed port this only clears the buffer, so the destructor may call it whatever the state.
void WinSerialPort::close()
{
    if (handle != INVALID_HANDLE_VALUE) {
        CloseHandle(toHandle(handle));
        handle = INVALID_HANDLE_VALUE;
    }
    received.clear();
    if (isOpen())
        QIODevice::close();
}

// Starts from the driver's current DCB so fields not set here keep their values; called by open
// and by each setter while open.
bool WinSerialPort::applyLineSettings()
{
    DCB dcb = {};
    dcb.DCBlength = sizeof(dcb);
    if (!GetCommState(toHandle(handle), &dcb)) {
        setSystemError(UnsupportedOperationError, GetLastError());
        return false;
    }
    dcb.fBinary = TRUE;
    dcb.BaudRate = DWORD(lineBaudRate);
    // DataBits values equal the bit counts, so the cast gives 5 to 8 directly.
    dcb.ByteSize = BYTE(lineDataBits);
    dcb.Parity = parityCode(lineParity);
    // Parity checking is on only when a parity is chosen.
    dcb.fParity = lineParity != NoParity;
    dcb.StopBits = stopBitsCode(lineStopBits);
    // The driver keeps working after a line error instead of halting until errors are cleared;
    // null bytes are kept and bad bytes are not replaced.
    dcb.fAbortOnError = FALSE;
    dcb.fNull = FALSE;
    dcb.fErrorChar = FALSE;
    setFlowControlBits(dcb, lineFlowControl);
    if (!SetCommState(toHandle(handle), &dcb)) {
        setSystemError(UnsupportedOperationError, GetLastError());
        return false;
    }
    return true;
}

// Only read timeouts are set; write timeouts stay zero, so WriteFile blocks until done.
bool WinSerialPort::setReadTimeout(int msecs)
{
    COMMTIMEOUTS timeouts = {};
    if (msecs <= 0) {
        // Return at once with whatever the driver holds.
        timeouts.ReadIntervalTimeout = MAXDWORD;
    } else {
        // Return as soon as one byte is there, or after msecs with none.
        timeouts.ReadIntervalTimeout = MAXDWORD;
        timeouts.ReadTotalTimeoutMultiplier = MAXDWORD;
        timeouts.ReadTotalTimeoutConstant = DWORD(msecs);
    }
    if (!SetCommTimeouts(toHandle(handle), &timeouts)) {
        setSystemError(UnsupportedOperationError, GetLastError());
        return false;
    }
    return true;
}

// A waiting timeout applies only to this one read and the non-blocking one is restored after, so
// reads from readData never block; e.g. pullFromDriver(100) waits at most 100 ms for a first byte.
bool WinSerialPort::pullFromDriver(int msecs)
{
    if (msecs > 0 && !setReadTimeout(msecs))
        return false;
    char chunk[ReadChunk];
    DWORD got = 0;
    const BOOL read = ReadFile(toHandle(handle), chunk, ReadChunk, &got, nullptr);
    // Taken before setReadTimeout, whose own API call could change the last error.
    const DWORD code = read ? ERROR_SUCCESS : GetLastError();
    if (msecs > 0)
        setReadTimeout(0);
    if (!read) {
        // A port that went away (adapter unplugged) answers every call with an error.
        setSystemError(code == ERROR_OPERATION_ABORTED || code == ERROR_ACCESS_DENIED || code == ERROR_BAD_COMMAND
                               || code == ERROR_DEVICE_NOT_CONNECTED
                           ? ResourceError
                           : ReadError,
                       code);
        return false;
    }
    // A read that timed out with nothing is still success; callers see that received did not grow.
    received.append(chunk, int(got));
    // A full chunk may mean more is waiting.
    while (got == ReadChunk && ReadFile(toHandle(handle), chunk, ReadChunk, &got, nullptr) && got > 0)
        received.append(chunk, int(got));
    return true;
}

// Bytes pulled from the driver but not yet handed out, plus those QIODevice holds in its own
// buffer; the driver's queue is not queried.
qint64 WinSerialPort::bytesAvailable() const
{
    return received.size() + QIODevice::bytesAvailable();
}

// With no event loop, readyRead is emitted here inside the call, after one bounded read brings
// data; a read that brings nothing sets TimeoutError.
bool WinSerialPort::waitForReadyRead(int msecs)
{
    if (failUnlessOpen())
        return false;
    if (!received.isEmpty())
        return true;
    const qint64 before = received.size();
    if (!pullFromDriver(msecs < 0 ? int(MAXDWORD - 1) : msecs))
        return false;
    if (received.size() == before) {
        setError(TimeoutError, tr("Timed out waiting for data"));
        return false;
    }
    emit readyRead();
    return true;
}

bool WinSerialPort::waitForBytesWritten(int)
{
    return false;
}

// FlushFileBuffers waits until the driver has sent its queued bytes; false on a closed port.
bool WinSerialPort::flush()
{
    return isOpen() && FlushFileBuffers(toHandle(handle));
}

// Input empties the driver's receive queue and the local buffer and aborts a pending read; Output
// discards and aborts pending transmission.
bool WinSerialPort::clear(Directions directions)
{
    if (failUnlessOpen())
        return false;
    DWORD flags = 0;
    if (directions & Input) {
        flags |= PURGE_RXCLEAR | PURGE_RXABORT;
        received.clear();
    }
    if (directions & Output)
        flags |= PURGE_TXCLEAR | PURGE_TXABORT;
    return PurgeComm(toHandle(handle), flags) != 0;
}

// Pulls from the driver, without waiting, only when the local buffer is empty; 0 when nothing
// came, -1 on a failed read. Example: 12 buffered bytes and maxSize 8 return 8 and leave 4.
qint64 WinSerialPort::readData(char *data, qint64 maxSize)
{
    if (received.isEmpty() && !pullFromDriver(0))
        return -1;
    const qint64 taken = qMin<qint64>(maxSize, received.size());
    memcpy(data, received.constData(), size_t(taken));
    received.remove(0, int(taken));
    return taken;
}

// Sends in pieces of at most QueueBytes, the queue size set in open; a failure after some bytes
// went out returns that count, -1 only when none were sent.
qint64 WinSerialPort::writeData(const char *data, qint64 maxSize)
{
    qint64 written = 0;
    while (written < maxSize) {
        DWORD sent = 0;
        const DWORD chunk = DWORD(qMin<qint64>(maxSize - written, QueueBytes));
        if (!WriteFile(toHandle(handle), data + written, chunk, &sent, nullptr)) {
            setSystemError(WriteError, GetLastError());
            return written > 0 ? written : -1;
        }
        written += sent;
    }
    // bytesWritten is emitted once per call, with the whole count.
    if (written > 0)
        emit bytesWritten(written);
    return written;
}

// NoError always gets the fixed "No error" text, whatever text is passed.
void WinSerialPort::setError(SerialPortError error, const QString &text)
{
    lastError = error;
    setErrorString(error == NoError ? tr("No error") : text);
}

void WinSerialPort::setSystemError(SerialPortError error, unsigned long code)
{
    setError(error, systemMessage(DWORD(code)));
}

// True means the port is not open and NotOpenError is set, so callers return false when it returns
// true.
bool WinSerialPort::failUnlessOpen()
{
    if (handle != INVALID_HANDLE_VALUE)
        return false;
    setError(NotOpenError, tr("The port is not open"));
    return true;
}
