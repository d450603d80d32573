// SPDX-License-Identifier: Apache-2.0
// Feeds arbitrary bytes to the register dump reader, and the same bytes to
// the small text parsers behind definition files and field boxes.
#include "regs/RegDumpReader.h"
#include "regs/RegField.h"
#include "regs/RegHex.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

namespace {

// The same name in two cases, an empty name and a non-ASCII one, so the reader meets duplicates
// and odd names.
const QStringList names{QStringLiteral("TX_CFG"),       QStringLiteral("RX_CFG"), QStringLiteral("tx_cfg"), QString(),
                        QString::fromLatin1("CFG\xc9"), QStringLiteral("CH")};

// Every assignment must point at one of the names and carry a value already cut to the width; the
// trap stops the run otherwise.
void readDump(const QByteArray &bytes, RegWidth width)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly | QIODevice::Text);
    const QVector<RegDumpReader::Assignment> assignments = RegDumpReader(names, width).readAll(buffer);
    for (const RegDumpReader::Assignment &a : assignments) {
        if (a.row < 0 || a.row >= names.size() || a.value != cutToRegWidth(a.value, width))
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    // The same bytes are read at both widths, so cutting is checked too, e.g. a value above 0xFF
    // is acceptable only at Bits32.
    readDump(bytes, RegWidth::Bits32);
    readDump(bytes, RegWidth::Bits8);

    // Latin-1 maps each byte to one character, so any input gives a string of the same length for
    // the hex and field parsers.
    const QString text = QString::fromLatin1(bytes);
    volatile quint32 sink = RegHex::parse(text) ^ RegHex::parseAddress(text);
    sink = sink + quint32(RegHex::cleanDefault(text).size());
    // A parsed field must keep lo ≤ hi ≤ highestBit, and inserting its default then extracting
    // must give the default masked to the range, with no change reported between equal values.
    if (const std::optional<RegField> field = RegField::parse(text)) {
        if (field->range.lo() > field->range.hi() || field->range.hi() > RegBitRange::highestBit)
            __builtin_trap();
        const quint32 value = field->range.insert(0, field->defaultValue(), RegWidth::Bits32);
        if (field->range.extract(value) != (field->defaultValue() & field->range.mask())
            || field->range.changed(value, value))
            __builtin_trap();
        sink = sink + value + quint32(field->range.inputPattern().size());
    }
    (void)sink;
    return 0;
}
