#include "CliNumber.h"

std::optional<uint32_t> CliNumber::parse(const QString &text, uint32_t maximum)
{
    const QString trimmed = text.trimmed();
    const bool hex = trimmed.startsWith("0x", Qt::CaseInsensitive);
    const QString digits = hex ? trimmed.mid(2) : trimmed;
    // toULongLong would take a sign or spaces; only digits are numbers here.
    if (digits.isEmpty() || digits.startsWith('+') || digits.startsWith('-') || digits.contains(' '))
        return std::nullopt;
    bool ok = false;
    const qulonglong value = digits.toULongLong(&ok, hex ? 16 : 10);
    if (!ok || value > maximum)
        return std::nullopt;
    return uint32_t(value);
}

QString CliNumber::hex(uint32_t value, int bits)
{
    return QString("0x%1").arg(value, bits / 4, 16, QChar('0'));
}
