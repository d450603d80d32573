// SPDX-License-Identifier: Apache-2.0
#ifndef CLIEXIT_H
#define CLIEXIT_H

// Exit codes of tarnlink-cli; scripts rely on them, so the numbers stay.
enum class CliExit {
    Success = 0,
    DeviceFailure = 1, // the device reported a failure: job failed, CRC mismatch, read failed
    Usage = 2,         // usage error or a bad file
    NoAdapter = 3,     // no adapter, or no permission to open it
    Lost = 4,          // time-out, or adapter lost in the middle of a job
    Interrupted = 130, // SIGINT: the job was stopped and ended (128 + signal number)
    Terminated = 143,  // SIGTERM, likewise
};

inline int exitNumber(CliExit code)
{
    return static_cast<int>(code);
}

#endif // CLIEXIT_H
