// SPDX-License-Identifier: Apache-2.0
#include "ProcessThreads.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <QCoreApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#endif

#ifdef Q_OS_WIN

#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>

namespace {
using QueryThread = LONG(WINAPI *)(HANDLE, ULONG, PVOID, ULONG, PULONG);
// The information class for which NtQueryInformationThread returns the thread's start address.
constexpr ULONG ThreadQuerySetWin32StartAddress = 9;

// Threads the program and Qt make start in these modules; the system's own
// (multimedia timers, RPC, thread pools) start in its DLLs and come and go
// as it pleases, so they are not counted.
bool startsInProgramCode(DWORD threadId)
{
    // Through a plain function pointer: the compiler warns of a direct cast.
    static const auto query = reinterpret_cast<QueryThread>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationThread")));
    const HANDLE thread = OpenThread(THREAD_QUERY_INFORMATION, FALSE, threadId);
    PVOID start = nullptr;
    const bool known =
        thread && query && query(thread, ThreadQuerySetWin32StartAddress, &start, sizeof(start), nullptr) == 0;
    if (thread)
        CloseHandle(thread);
    // A thread whose start address cannot be read is counted.
    if (!known)
        return true;
    // A null name gives the program's own executable module.
    for (const wchar_t *name : {static_cast<const wchar_t *>(nullptr), L"Qt5Core.dll", L"libwinpthread-1.dll",
                                L"msvcrt.dll", L"ucrtbase.dll"}) {
        const HMODULE module = GetModuleHandleW(name);
        MODULEINFO info = {};
        // A module that is not loaded is skipped.
        if (!module || !GetModuleInformation(GetCurrentProcess(), module, &info, sizeof(info)))
            continue;
        const auto *base = static_cast<const char *>(info.lpBaseOfDll);
        // Counted when the start address lies in [base, base + SizeOfImage) of one of the listed
        // modules.
        if (start >= base && start < base + info.SizeOfImage)
            return true;
    }
    return false;
}
} // namespace

int runningThreads()
{
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    // -1 when no snapshot can be taken.
    if (snapshot == INVALID_HANDLE_VALUE)
        return -1;
    const DWORD self = GetCurrentProcessId();
    int count = 0;
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof(entry);
    // The snapshot lists the threads of every process, hence the owner check before asking for the
    // start address.
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        count += entry.th32OwnerProcessID == self && startsInProgramCode(entry.th32ThreadID) ? 1 : 0;
    CloseHandle(snapshot);
    return count;
}

#else

#include <QDir>

int runningThreads()
{
    // Each thread is a folder under /proc/self/task; every thread counts here, none is left out.
    return int(QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

#endif

int idleThreadsOfProcess()
{
#ifdef Q_OS_WIN
    // Asking once for a file icon makes Qt start the shell's icon thread, so the starting count
    // already includes it.
    QFileIconProvider().icon(QFileInfo(QCoreApplication::applicationFilePath())).pixmap(16, 16);
#endif
    return runningThreads();
}

bool threadsBackTo(int count)
{
    // Exact match: both more and fewer threads than `count` fail.
    return runningThreads() == count;
}

QString threadsText(int count)
{
    return QString("%1 threads running, %2 expected").arg(runningThreads()).arg(count);
}
