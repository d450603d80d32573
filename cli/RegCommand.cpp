// SPDX-License-Identifier: Apache-2.0
#include "RegCommand.h"

#include "CliConnection.h"
#include "CliContext.h"
#include "CliNumber.h"
#include "CliOutput.h"
#include "CliRequest.h"
#include "CliResult.h"

#include "regs/RegAccess.h"

#include <QJsonObject>

namespace {
// Turns a width into the upper bound for CliNumber::parse: 8 gives 0xFF, and any other width
// (parseTarget only lets 32 through) gives 0xFFFFFFFF.
uint32_t widthMaximum(int width)
{
    return width == 8 ? 0xFFu : 0xFFFFFFFFu;
}
} // namespace

std::optional<int> RegCommand::registerType(const QString &text)
{
    // Matching ignores case, so "SFR", "Sfr" and "1" all give 1.
    const QString lower = text.toLower();
    if (lower == "1" || lower == "sfr")
        return 1;
    if (lower == "2" || lower == "dig")
        return 2;
    if (lower == "3" || lower == "ana")
        return 3;
    return std::nullopt;
}

QString RegCommand::typeName(int regType)
{
    switch (regType) {
    case 1: return "sfr";
    case 2: return "dig";
    case 3: return "ana";
    // A type outside 1 to 3 is shown as its number, so 7 gives "7".
    default: return QString::number(regType);
    }
}

bool RegCommand::parseTarget(const CliContext &context, Target *target, QString *error)
{
    const QStringList &args = context.request.arguments();
    const auto type = registerType(args.at(0));
    if (!type) {
        *error = tr("register type \"%1\" is not 1/sfr, 2/dig or 3/ana").arg(args.at(0));
        return false;
    }
    QString problem;
    // Addresses are limited to 0xFF whatever the register type or width.
    const auto address = CliNumber::parse(args.at(1), 0xFF, &problem);
    if (!address) {
        *error = tr("register address \"%1\" is not a number from 0 to 0xff: %2").arg(args.at(1), problem);
        return false;
    }
    target->regType = *type;
    target->address = *address;
    // The default width follows the type: ana is 32 bits, sfr and dig are 8. --width overrides it
    // for any type, so "sfr 0x10 --width 32" accesses 32 bits.
    target->width = *type == 3 ? 32 : 8;
    if (context.request.isSet("width")) {
        const QString width = context.request.value("width");
        // Only the exact texts "8" and "32" are accepted; "0x20" or " 8" are rejected.
        if (width != "8" && width != "32") {
            *error = tr("--width takes 8 or 32, not \"%1\"").arg(width);
            return false;
        }
        target->width = width.toInt();
    }
    return true;
}

CliExit RegCommand::run(const CliContext &context)
{
    const QString name = context.request.command()->name;
    Target target;
    QString error;
    if (!parseTarget(context, &target, &error))
        return report(context, CliResult::failure(name, CliExit::Usage, error));
    uint32_t value = 0;
    if (name == "reg read") {
        // Only 32-bit reads are checked against the connection choice, and this happens before any
        // link is opened; 8-bit reads skip the check.
        const QString refusal = target.width == 32 ? context.connection.choice().refusesReads32() : QString();
        if (!refusal.isEmpty())
            return report(context, CliResult::failure(name, CliExit::Usage, refusal));
        return access(context, target, false, &value);
    }
    const QString valueText = context.request.arguments().at(2);
    QString problem;
    // The value must fit the width, so "0x1FF" fails for an 8-bit register while "0xFF" passes.
    const auto parsed = CliNumber::parse(valueText, widthMaximum(target.width), &problem);
    if (!parsed)
        return report(context, CliResult::failure(name, CliExit::Usage,
                                                  tr("value \"%1\" is not a number that fits %2 bits: %3")
                                                      .arg(valueText)
                                                      .arg(target.width)
                                                      .arg(problem)));
    value = *parsed;
    return access(context, target, true, &value);
}

CliExit RegCommand::report(const CliContext &context, const CliResult &result)
{
    context.output.result(result);
    return result.exit;
}

// The register engine's guarded access: connected, not busy, work mode 0,
// then the read or write, as the register pages do it.
CliExit RegCommand::access(const CliContext &context, const Target &target, bool write, uint32_t *value)
{
    const QString command = write ? "reg write" : "reg read";
    // The target fields go into both success and failure results, so a failure still names the
    // register.
    QJsonObject fields{{"type", typeName(target.regType)}, {"address", int(target.address)}, {"width", target.width}};
    if (write)
        fields.insert("value", qint64(*value));
    QString reason;
    // Writes open through openChip() and reads through open(). If the open fails, its own exit
    // code and reason are returned.
    const CliExit opened = write ? context.connection.openChip(&reason) : context.connection.open(&reason);
    if (opened != CliExit::Success)
        return report(context, CliResult::failure(command, opened, reason, fields));

    RegAccess registers(target.width == 32 ? RegWidth::Bits32 : RegWidth::Bits8, target.regType);
    registers.setDevice(context.connection.device());
    const RegAccessResult result =
        write ? registers.write(target.address, *value) : registers.read(target.address, value);
    if (result != RegAccessResult::Ok) {
        const QString what = write ? tr("writing %1 register %2 failed: %3") : tr("reading %1 register %2 failed: %3");
        QString detail =
            what.arg(typeName(target.regType), CliNumber::hex(target.address, 8), RegAccess::messageText(result));
        // failureExit() chooses the exit code for this failure and may amend the detail text
        // before it is reported.
        const CliExit exit = context.connection.failureExit(&detail);
        return report(context, CliResult::failure(command, exit, detail, fields));
    }
    if (write)
        return report(context, CliResult::success(command, tr("ok"), fields));
    // A read reports its value as hex at the register's width, and the fields carry both the
    // number and the hex text.
    const QString hex = CliNumber::hex(*value, target.width);
    fields.insert("value", qint64(*value));
    fields.insert("hex", hex);
    return report(context, CliResult::success(command, hex, fields));
}
