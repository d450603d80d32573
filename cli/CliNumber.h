#ifndef CLINUMBER_H
#define CLINUMBER_H

#include <QString>

#include <cstdint>
#include <optional>

// Numbers on the command line: hexadecimal with "0x" or "0X", else decimal.
// A leading zero does not make a number octal, and trailing text is an error.
class CliNumber
{
public:
    static std::optional<uint32_t> parse(const QString &text, uint32_t maximum = UINT32_MAX);
    // "0x24" for 8-bit values, "0x00012345" for 32-bit ones.
    static QString hex(uint32_t value, int bits);
};

#endif // CLINUMBER_H
