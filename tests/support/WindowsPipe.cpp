// SPDX-License-Identifier: Apache-2.0
#include "WindowsPipe.h"

#include <QRandomGenerator>

#include <windows.h>

// A random 64-bit number written in base 36 makes each pipe name unique, so tests running side by
// side do not collide.
WindowsPipe::WindowsPipe()
    : name(QStringLiteral("\\\\.\\pipe\\tarnlink-test-%1").arg(QRandomGenerator::global()->generate64(), 0, 36))
{
    // One instance, byte mode, blocking calls, 4096-byte buffers each way; a failed create leaves
    // INVALID_HANDLE_VALUE, which isValid turns down.
    server = CreateNamedPipeW(name.toStdWString().c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096,
                              4096, 0, nullptr);
}

WindowsPipe::~WindowsPipe()
{
    // After writeAndClose the handle is null, so it is not closed a second time.
    if (isValid())
        CloseHandle(server);
}

bool WindowsPipe::isValid() const
{
    // Both values mean no open handle: INVALID_HANDLE_VALUE from a failed create, null after
    // writeAndClose.
    return server != INVALID_HANDLE_VALUE && server != nullptr;
}

// Also true when the other end has come and gone already: what it wrote is
// still there to read.
bool WindowsPipe::waitForClient()
{
    // ERROR_PIPE_CONNECTED means the client opened the pipe between the create and this call.
    return ConnectNamedPipe(server, nullptr) || GetLastError() == ERROR_PIPE_CONNECTED
           || GetLastError() == ERROR_NO_DATA;
}

QByteArray WindowsPipe::readAll()
{
    QByteArray received;
    if (!isValid() || !waitForClient())
        return received;
    char chunk[4096];
    DWORD got = 0;
    // The loop ends when ReadFile fails, which happens once the client has closed and everything
    // is read, or on a zero-byte read.
    while (ReadFile(server, chunk, sizeof chunk, &got, nullptr) && got > 0)
        received.append(chunk, int(got));
    return received;
}

bool WindowsPipe::writeAndClose(const QByteArray &bytes)
{
    if (!isValid() || !waitForClient())
        return false;
    DWORD written = 0;
    const bool ok = WriteFile(server, bytes.constData(), DWORD(bytes.size()), &written, nullptr)
                    && written == DWORD(bytes.size()) && FlushFileBuffers(server);
    CloseHandle(server);
    // Null rather than INVALID_HANDLE_VALUE marks the closed server, and isValid is false from
    // here on.
    server = nullptr;
    return ok;
}
