// SPDX-License-Identifier: Apache-2.0
#ifndef CLINUMBER_H
#define CLINUMBER_H

#include <QCoreApplication>
#include <QString>

#include <cstdint>
#include <optional>

// Numbers on the command line: decimal, hexadecimal with "0x" or binary with
// "0b" (either case). A decimal number with a leading zero ("010") is refused:
// some read it as octal, others as decimal, so it is ambiguous. "0" and
// "0x0..." are fine. Signs, spaces and trailing text are errors.
class CliNumber
{
    Q_DECLARE_TR_FUNCTIONS(CliNumber)

public:
    // On failure `problem` (when given) says why, for the end of a message.
    static std::optional<uint32_t> parse(const QString &text, uint32_t maximum = UINT32_MAX,
                                         QString *problem = nullptr);
    // "0x24" for 8-bit values, "0x00012345" for 32-bit ones.
    static QString hex(uint32_t value, int bits);

private:
    static QString formProblem(const QString &digits, int base);
};

#endif // CLINUMBER_H
