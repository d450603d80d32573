// SPDX-License-Identifier: Apache-2.0
#include "ProcessThreads.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <QCoreApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QTimer>
#endif

#ifdef Q_OS_WIN

#include <windows.h>
#include <tlhelp32.h>

int runningThreads()
{
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return -1;
    const DWORD self = GetCurrentProcessId();
    int count = 0;
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        count += entry.th32OwnerProcessID == self ? 1 : 0;
    CloseHandle(snapshot);
    return count;
}

#else

#include <QDir>

int runningThreads()
{
    return int(QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

#endif

int idleThreadsOfProcess()
{
#ifdef Q_OS_WIN
    QFileIconProvider().icon(QFileInfo(QCoreApplication::applicationFilePath())).pixmap(16, 16);
    // Timers under 20 ms are the system's multimedia timers there, served by
    // a thread it starts at the first one and keeps.
    QTimer fast;
    fast.start(1);
    QTest::qWait(20);
#endif
    return runningThreads();
}

bool threadsBackTo(int count)
{
#ifdef Q_OS_WIN
    return runningThreads() <= count;
#else
    return runningThreads() == count;
#endif
}

QString threadsText(int count)
{
    return QString("%1 threads running, %2 expected").arg(runningThreads()).arg(count);
}
