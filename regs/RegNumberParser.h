// SPDX-License-Identifier: Apache-2.0
#ifndef REGNUMBERPARSER_H
#define REGNUMBERPARSER_H

#include <QString>
#include <optional>

// A value typed by an engineer, read for a field or register of a given
// width: "0x1F" and "1Fh" hexadecimal, "0b11111" binary, "#31" decimal;
// plain digits in the field's own base. Where plain digits are decimal (the
// command line), "31d" is decimal too; where they are hexadecimal (the value
// boxes), d is a hex digit. A text that is no number, or a number that does
// not fit the width, is refused with the reason.
class RegNumberParser
{
public:
    enum class Plain { Hex, Decimal };

    struct Result
    {
        std::optional<quint32> value;
        QString problem; // why the text was refused; empty when it was taken

        bool ok() const { return value.has_value(); }
    };

    // bits: 1 .. 32. An empty text is 0 where plain digits are hex (an empty
    // value box has always meant 0).
    static Result parse(const QString &text, int bits, Plain plain = Plain::Hex);
    // The forms accepted, for a tool tip.
    static QString rule(Plain plain = Plain::Hex);

private:
    static Result digitsValue(const QString &digits, int base, int bits, const QString &text);
};

#endif // REGNUMBERPARSER_H
