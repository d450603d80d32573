// SPDX-License-Identifier: Apache-2.0
#ifndef REGHEX_H
#define REGHEX_H

#include <QString>
#include <optional>

// Hexadecimal texts of the register assistant: addresses, defaults, field
// boxes, bit editors and dump values all go through these.
namespace RegHex {

// Unsigned 32-bit hex number; surrounding white space and one leading
// "0x"/"0X" are accepted. Anything else, or a number above 0xFFFFFFFF, is 0.
quint32 parse(const QString &text);
// The same number, or empty where parse() falls back to 0.
std::optional<quint32> tryParse(const QString &text);

// Register address: one trailing lowercase "h" dropped, then parse().
quint32 parseAddress(const QString &text);
std::optional<quint32> tryParseAddress(const QString &text);

// Default value text of a field descriptor: white space removed, one
// trailing lowercase "h" dropped, empty becomes "0".
QString cleanDefault(const QString &text);

// Lowercase, zero-padded to the given number of digits.
QString padded(quint32 value, int digits);

// Lowercase, no leading zeros (a field value as shown in its box).
QString unpadded(quint32 value);

// A hex text of the definition file as the pages show it: in lower case,
// as every hex value the program writes, when that reads as the same
// address; else as it stands.
QString lowerCase(const QString &text);

// The address the chip gets, as "0x" and two lowercase digits: the width of
// the register space.
QString addressText(quint32 address);

} // namespace RegHex

#endif // REGHEX_H
