// SPDX-License-Identifier: Apache-2.0
#include "regs/RegDefinitionCheck.h"

#include "regs/RegBitRange.h"
#include "regs/RegDefinitionFile.h"
#include "regs/RegField.h"
#include "regs/RegHex.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>

namespace {

// An address above this is reported, and only its low byte is used.
constexpr quint32 HighestAddress = 0xFF; // the device takes 8-bit addresses
// Above this many missing Seg keys, one summary line replaces the per-key lines.
constexpr int MissingFieldsListed = 8;

QString registerGroup(int index)
{
    return QStringLiteral("Register%1").arg(index);
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    // At most one byte beyond maxFileSize is read; a file that cannot be opened gives empty
    // content.
    return file.read(RegDefinitionFile::maxFileSize + 1);
}

// Index of "Seg%1" keys, 0 for other keys.
int segIndexOf(const QString &key)
{
    // "Seg0" and leading zeros such as "Seg01" give 0, so they are not field keys. Nine digits
    // still fit an int.
    static const QRegularExpression pattern(QStringLiteral("^Seg([1-9][0-9]{0,8})$"));
    const QRegularExpressionMatch match = pattern.match(key);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

QString fieldBits(const RegField &field)
{
    const RegBitRange &range = field.range;
    // A single bit prints as "3", a wider range as "7:4".
    return range.width() == 1 ? QString::number(range.lo()) : QStringLiteral("%1:%2").arg(range.hi()).arg(range.lo());
}

} // namespace

RegDefinitionCheck::RegDefinitionCheck(const RegDefinitionFile &file) : file(file), lines(contentOf(file.path()))
{
    // The line reader's own problems come first, and the checks below add to them.
    foundProblems = lines.problems();
    const QStringList groups = file.groups();
    groupNames = QSet<QString>(groups.cbegin(), groups.cend());
    // Every top-level group counts toward this length, so the indices checked below follow the
    // groups.
    const int count = file.registerList().size();
    checkGroups(count);
    checkWidthKeys();
    for (int index = 0; index < count; ++index)
        checkRegister(index);
    std::stable_sort(foundProblems.begin(), foundProblems.end(),
                     [](const RegFileProblem &a, const RegFileProblem &b) { return a.line < b.line; });
}

// Every top-level group counts as one register, whatever its name, and only
// Register0 .. Register(n-1) are read.
void RegDefinitionCheck::checkGroups(int registerCount)
{
    // "Register01" does not match and counts as a non-register group.
    static const QRegularExpression registerName(QStringLiteral("^Register(0|[1-9][0-9]*)$"));
    for (const QString &group : file.groups()) {
        const QRegularExpressionMatch match = registerName.match(group);
        const int line = lines.groupLine(group);
        // The index is compared as a 64-bit number, so a huge one cannot overflow. With 3 groups,
        // [Register5] is reported as never read.
        if (!match.hasMatch())
            add(line,
                QCoreApplication::translate(
                    "RegDefinitionCheck", "[%1] is no register group, yet it counts as one: the register list gets an "
                                          "entry without a group")
                    .arg(group));
        else if (match.captured(1).toLongLong() >= registerCount)
            add(line,
                QCoreApplication::translate("RegDefinitionCheck",
                                            "[%1] is never read: with %2 groups only [Register0] to [Register%3] are")
                    .arg(group)
                    .arg(registerCount)
                    .arg(registerCount - 1));
    }
}

void RegDefinitionCheck::checkWidthKeys()
{
    const QLatin1String key("BitNumber");
    for (const QString &group : file.groups()) {
        if (!file.keys(group).contains(key))
            continue;
        const QString value = file.value(group, key);
        const int line = lines.keyLine(group, key);
        // Only [Register0]'s value is checked; trimmed "8" and "32" pass.
        if (group != registerGroup(0))
            add(line, QCoreApplication::translate("RegDefinitionCheck",
                                                  "BitNumber in [%1] is ignored: only [Register0] sets the width")
                          .arg(group));
        else if (value.trimmed() != QLatin1String("8") && value.trimmed() != QLatin1String("32"))
            add(line, QCoreApplication::translate("RegDefinitionCheck",
                                                  "BitNumber \"%1\" is not 8: the registers are 32 bits wide")
                          .arg(value));
    }
}

void RegDefinitionCheck::checkRegister(int index)
{
    const QString group = registerGroup(index);
    if (!groupNames.contains(group)) {
        add(0,
            QCoreApplication::translate("RegDefinitionCheck",
                                        "[%1] is missing: the register list shows an entry without a name at address 0")
                .arg(group));
        return;
    }
    const RegDetails details = file.registerDetails(group);
    checkName(group, details.name);
    checkAddress(group, details);
    checkFieldKeys(group);
}

void RegDefinitionCheck::checkName(const QString &group, const QString &name)
{
    // A line of 0 means the key was not found, so the group's line is used instead.
    const int line = lines.keyLine(group, QStringLiteral("Name"));
    if (name.isEmpty()) {
        add(line ? line : lines.groupLine(group),
            QCoreApplication::translate("RegDefinitionCheck", "[%1] has no Name: the register is listed "
                                                              "without one")
                .arg(group));
        return;
    }
    // Names clash regardless of case, as with "Ctrl" and "CTRL". Only the first holder is
    // recorded, so each later duplicate points to it.
    const QString folded = name.toCaseFolded();
    const QString earlier = groupOfName.value(folded);
    if (!earlier.isEmpty()) {
        add(line, QCoreApplication::translate("RegDefinitionCheck",
                                              "[%1] is named \"%2\" like [%3] (line %4): a dump line sets only [%3]")
                      .arg(group, name, earlier)
                      .arg(lines.keyLine(earlier, QStringLiteral("Name"))));
        return;
    }
    groupOfName.insert(folded, group);
}

void RegDefinitionCheck::checkAddress(const QString &group, const RegDetails &details)
{
    const int line = lines.keyLine(group, QStringLiteral("Addr"));
    // Only one of the three address problems is reported; the duplicate check below still runs.
    if (!file.keys(group).contains(QStringLiteral("Addr"))) {
        add(lines.groupLine(group),
            QCoreApplication::translate("RegDefinitionCheck", "[%1] has no Addr: address 0 is used").arg(group));
    } else if (!RegHex::tryParseAddress(details.addr)) {
        add(line,
            QCoreApplication::translate("RegDefinitionCheck", "[%1] Addr \"%2\" is not a hex number: address 0 is used")
                .arg(group, details.addr));
    } else if (details.address() > HighestAddress) {
        add(line, QCoreApplication::translate("RegDefinitionCheck",
                                              "[%1] Addr \"%2\" is above 0xff: the chip gets address 0x%3")
                      .arg(group, details.addr, RegHex::padded(details.address() & HighestAddress, 2)));
    }
    // The address is masked the way the chip receives it, so 0x105 and 0x05 count as the same.
    const quint32 address = details.address() & HighestAddress;
    const QString earlier = groupOfAddress.value(address);
    if (!earlier.isEmpty()) {
        add(line ? line : lines.groupLine(group),
            QCoreApplication::translate("RegDefinitionCheck", "[%1] has address 0x%2 like [%3] (line %4)")
                .arg(group, RegHex::padded(address, 2), earlier)
                .arg(lines.groupLine(earlier)));
        return;
    }
    groupOfAddress.insert(address, group);
}

// Seg1 .. SegN for N = SegNumber; missing and surplus keys, then each field.
void RegDefinitionCheck::checkFieldKeys(const QString &group)
{
    const QStringList keys = file.keys(group);
    const RegWidth width = file.registerWidth();
    const QString numberText = file.value(group, QStringLiteral("SegNumber"));
    bool ok = true;
    // Without SegNumber every Seg key is surplus; a non-numeric value gives 0 and clears ok.
    const int segNumber = keys.contains(QStringLiteral("SegNumber")) ? numberText.trimmed().toInt(&ok) : 0;
    const int numberLine = lines.keyLine(group, QStringLiteral("SegNumber"));
    if (!ok)
        add(numberLine,
            QCoreApplication::translate("RegDefinitionCheck", "[%1] SegNumber \"%2\" is not a number: no fields")
                .arg(group, numberText));
    QVector<int> present;
    QMap<int, RegField> fieldOfIndex;
    for (const QString &key : keys) {
        const int index = segIndexOf(key);
        if (index == 0)
            continue;
        // A surplus key is neither counted as present nor checked as a field.
        if (index > segNumber) {
            add(lines.keyLine(group, key),
                QCoreApplication::translate("RegDefinitionCheck", "[%1] %2 is beyond SegNumber %3: field left out")
                    .arg(group, key)
                    .arg(segNumber));
            continue;
        }
        present.append(index);
        // A key counts as present even when its field is dropped, so a bad field is not also
        // reported missing. Only fields that parse take part in the overlap check.
        if (const std::optional<RegField> field = checkField(group, key, width))
            fieldOfIndex.insert(index, *field);
    }
    checkOverlaps(group, fieldOfIndex);
    // SegNumber 4 with only Seg1 and Seg3 gives 2 missing, and Seg2 and Seg4 are listed one by
    // one.
    const int missing = segNumber - present.size();
    if (missing > MissingFieldsListed) {
        add(numberLine,
            QCoreApplication::translate("RegDefinitionCheck", "[%1] SegNumber is %2 but only %3 Seg keys exist")
                .arg(group)
                .arg(segNumber)
                .arg(present.size()));
    } else if (missing > 0) {
        for (int index = 1; index <= segNumber; ++index) {
            if (!present.contains(index))
                add(numberLine, QCoreApplication::translate("RegDefinitionCheck",
                                                            "[%1] Seg%2 is missing (SegNumber %3): one field fewer")
                                    .arg(group)
                                    .arg(index)
                                    .arg(segNumber));
        }
    }
}

std::optional<RegField> RegDefinitionCheck::checkField(const QString &group, const QString &key, RegWidth width)
{
    const QString descriptor = file.value(group, key);
    const int line = lines.keyLine(group, key);
    const QStringList items = descriptor.split(QLatin1Char('|'));
    // "|" splits the descriptor into five items, the second being the bit range.
    if (items.size() != 5) {
        add(line, QCoreApplication::translate("RegDefinitionCheck",
                                              "[%1] %2 has %3 \"|\"-separated items, not 5: field left out")
                      .arg(group, key)
                      .arg(items.size()));
        return std::nullopt;
    }
    const QString rangeProblem = RegBitRange::problemOf(items.at(1));
    if (!rangeProblem.isEmpty()) {
        add(line, QCoreApplication::translate("RegDefinitionCheck", "[%1] %2 bit range \"%3\": %4: field left out")
                      .arg(group, key, items.at(1), rangeProblem));
        return std::nullopt;
    }
    // The dereference relies on RegField::parse accepting every descriptor that passed the two
    // checks above.
    const RegField field = *RegField::parse(descriptor);
    const std::optional<quint32> defaultValue = RegHex::tryParse(field.defaultText);
    // An unreadable default is reported as 0. A default wider than the field is also reported:
    // 0x1F in field 3:0 exceeds the mask 0xF.
    if (!defaultValue)
        add(line,
            QCoreApplication::translate("RegDefinitionCheck", "[%1] %2 default \"%3\" is not a hex number: 0 is used")
                .arg(group, key, field.defaultText));
    else if (quint64(*defaultValue) > field.range.mask())
        add(line,
            QCoreApplication::translate("RegDefinitionCheck",
                                        "[%1] %2 default 0x%3 does not fit the field's %4 bits: the low bits are used")
                .arg(group, key, RegHex::unpadded(*defaultValue))
                .arg(field.range.width()));
    // In an 8-bit register, a field reaching bit 8 or higher, such as 9:8, is reported.
    if (field.range.hi() >= regWidthBits(width))
        add(line, QStringLiteral("[%1] %2 bits %3 reach above the %4-bit register: the upper bits are cut")
                      .arg(group, key, fieldBits(field))
                      .arg(regWidthBits(width)));
    return field;
}

// Each pair once, named at the later field's line.
void RegDefinitionCheck::checkOverlaps(const QString &group, const QMap<int, RegField> &fieldOfIndex)
{
    // The map iterates in Seg order, and each field is compared only with those before it.
    for (auto later = fieldOfIndex.cbegin(); later != fieldOfIndex.cend(); ++later) {
        for (auto earlier = fieldOfIndex.cbegin(); earlier != later; ++earlier) {
            const RegBitRange &a = earlier.value().range;
            const RegBitRange &b = later.value().range;
            // The masks are shifted into place: 7:4 gives 0xF0 and 5:0 gives 0x3F, which overlap
            // in 0x30.
            if (((a.mask() << a.lo()) & (b.mask() << b.lo())) == 0)
                continue;
            add(lines.keyLine(group, QStringLiteral("Seg%1").arg(later.key())),
                QStringLiteral("[%1] fields %2 (bits %3) and %4 (bits %5) overlap")
                    .arg(group, earlier.value().name, fieldBits(earlier.value()), later.value().name,
                         fieldBits(later.value())));
        }
    }
}

void RegDefinitionCheck::add(int line, const QString &text)
{
    // Every problem this check finds is added with false as its third member.
    foundProblems.append(RegFileProblem{line, text, false});
}
