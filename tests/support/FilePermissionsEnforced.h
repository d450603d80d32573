// SPDX-License-Identifier: Apache-2.0
#ifndef FILEPERMISSIONSENFORCED_H
#define FILEPERMISSIONSENFORCED_H

#include <cstdint>

// For the life of the object, the calling thread, and every thread it
// starts meanwhile, meets file permissions like anyone even when run as
// root: CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH leave its effective set
// (they stay permitted and come back at the end). A read-only file is then
// read-only for it. Threads started meanwhile keep the smaller set.
class FilePermissionsEnforced
{
public:
    FilePermissionsEnforced();
    ~FilePermissionsEnforced();
    FilePermissionsEnforced(const FilePermissionsEnforced &) = delete;
    FilePermissionsEnforced &operator=(const FilePermissionsEnforced &) = delete;

    // False when the capabilities could not be read or dropped.
    bool isActive() const { return active; }

private:
    uint32_t savedEffective[2] = {0, 0};
    bool active = false;
};

#endif // FILEPERMISSIONSENFORCED_H
