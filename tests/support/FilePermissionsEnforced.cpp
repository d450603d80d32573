// SPDX-License-Identifier: Apache-2.0
#include "FilePermissionsEnforced.h"

#include <QtGlobal>

#ifdef Q_OS_WIN

// Windows honours a read-only file for every account, administrators too.
FilePermissionsEnforced::FilePermissionsEnforced() : active(true)
{}

// Nothing was changed on Windows, so there is nothing to restore.
FilePermissionsEnforced::~FilePermissionsEnforced() = default;

#else

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
// Version 3 of the capability interface uses two data entries, covering capabilities 0 to 31 and
// 32 to 63; pid 0 selects the calling thread.
bool readCapabilities(__user_cap_data_struct data[2])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capget, &header, data) == 0;
}

bool writeCapabilities(__user_cap_data_struct data[2])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capset, &header, data) == 0;
}

// Both capability numbers are below 32, so their bits lie in data[0] alone.
constexpr uint32_t DacBits = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
} // namespace

// Clears only the effective DAC override bits and keeps the permitted set, so the destructor can
// raise them again.
FilePermissionsEnforced::FilePermissionsEnforced()
{
    __user_cap_data_struct data[2] = {};
    if (!readCapabilities(data))
        return;
    savedEffective[0] = data[0].effective;
    savedEffective[1] = data[1].effective;
    data[0].effective &= ~DacBits;
    // True only when the lowered set took effect; the destructor restores nothing otherwise.
    active = writeCapabilities(data);
}

FilePermissionsEnforced::~FilePermissionsEnforced()
{
    __user_cap_data_struct data[2] = {};
    // Writes back both saved effective words, but only if this object lowered them.
    if (!active || !readCapabilities(data))
        return;
    data[0].effective = savedEffective[0];
    data[1].effective = savedEffective[1];
    writeCapabilities(data);
}

#endif
