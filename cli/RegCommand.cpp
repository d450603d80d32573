#include "RegCommand.h"

#include "CliConnection.h"
#include "CliContext.h"
#include "CliNumber.h"
#include "CliOutput.h"
#include "CliRequest.h"
#include "CliResult.h"

#include "link/QHID_Basic_Class.h"

#include <QJsonObject>

namespace {
constexpr int32_t RegisterWorkMode = 0;

uint32_t widthMaximum(int width)
{
    return width == 8 ? 0xFFu : 0xFFFFFFFFu;
}
} // namespace

std::optional<int> RegCommand::registerType(const QString &text)
{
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
    default: return QString::number(regType);
    }
}

bool RegCommand::parseTarget(const CliContext &context, Target *target, QString *error)
{
    const QStringList &args = context.request.arguments();
    const auto type = registerType(args.at(0));
    if (!type) {
        *error = QString("register type \"%1\" is not 1/sfr, 2/dig or 3/ana").arg(args.at(0));
        return false;
    }
    const auto address = CliNumber::parse(args.at(1), 0xFF);
    if (!address) {
        *error = QString("register address \"%1\" is not a number from 0 to 0xff").arg(args.at(1));
        return false;
    }
    target->regType = *type;
    target->address = *address;
    target->width = *type == 3 ? 32 : 8;
    if (context.request.isSet("width")) {
        const QString width = context.request.value("width");
        if (width != "8" && width != "32") {
            *error = QString("--width takes 8 or 32, not \"%1\"").arg(width);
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
    if (name == "reg read")
        return readRegister(context, target);
    const QString valueText = context.request.arguments().at(2);
    const auto value = CliNumber::parse(valueText, widthMaximum(target.width));
    if (!value)
        return report(context, CliResult::failure(name, CliExit::Usage,
                                                  QString("value \"%1\" is not a number that fits %2 bits")
                                                      .arg(valueText).arg(target.width)));
    return writeRegister(context, target, *value);
}

CliExit RegCommand::report(const CliContext &context, const CliResult &result)
{
    context.output.result(result);
    return result.exit;
}

CliExit RegCommand::readRegister(const CliContext &context, const Target &target)
{
    QJsonObject fields{{"type", typeName(target.regType)}, {"address", int(target.address)}, {"width", target.width}};
    QString reason;
    const CliExit opened = context.connection.open(&reason);
    if (opened != CliExit::Success)
        return report(context, CliResult::failure("reg read", opened, reason, fields));

    QHID_Basic_Class *device = context.connection.device();
    uint32_t value = 0;
    bool ok = device->setWorkMode(RegisterWorkMode);
    if (ok && target.width == 8) {
        uint8_t byte = 0;
        ok = device->readReg8(target.regType, target.address, &byte);
        value = byte;
    } else if (ok) {
        ok = device->readReg32(target.regType, uint8_t(target.address), &value);
    }
    if (!ok) {
        QString detail = QString("reading %1 register %2 failed").arg(typeName(target.regType),
                                                                    CliNumber::hex(target.address, 8));
        const CliExit exit = context.connection.failureExit(&detail);
        return report(context, CliResult::failure("reg read", exit, detail, fields));
    }
    const QString hex = CliNumber::hex(value, target.width);
    fields.insert("value", qint64(value));
    fields.insert("hex", hex);
    return report(context, CliResult::success("reg read", hex, fields));
}

CliExit RegCommand::writeRegister(const CliContext &context, const Target &target, uint32_t value)
{
    QJsonObject fields{{"type", typeName(target.regType)}, {"address", int(target.address)},
                       {"width", target.width}, {"value", qint64(value)}};
    QString reason;
    const CliExit opened = context.connection.open(&reason);
    if (opened != CliExit::Success)
        return report(context, CliResult::failure("reg write", opened, reason, fields));

    QHID_Basic_Class *device = context.connection.device();
    bool ok = device->setWorkMode(RegisterWorkMode);
    if (ok && target.width == 8) {
        const uint8_t byte = uint8_t(value);
        ok = device->writeReg8(target.regType, target.address, &byte);
    } else if (ok) {
        ok = device->writeReg32(target.regType, uint8_t(target.address), &value);
    }
    if (!ok) {
        QString detail = QString("writing %1 register %2 failed").arg(typeName(target.regType),
                                                                    CliNumber::hex(target.address, 8));
        const CliExit exit = context.connection.failureExit(&detail);
        return report(context, CliResult::failure("reg write", exit, detail, fields));
    }
    return report(context, CliResult::success("reg write", "ok", fields));
}
