// SPDX-License-Identifier: Apache-2.0
#include "regs/RegDefinitionEncoding.h"

#include <QTextCodec>

namespace {
const QByteArray Utf8Bom("\xEF\xBB\xBF");

QByteArray withoutBom(const QByteArray &bytes)
{
    return bytes.startsWith(Utf8Bom) ? bytes.mid(Utf8Bom.size()) : bytes;
}
} // namespace

bool RegDefinitionEncoding::isUtf8(const QByteArray &bytes)
{
    const QByteArray text = withoutBom(bytes);
    // The mark is cut by hand before decoding. An unfinished multi-byte sequence at the end leaves
    // remainingChars above zero, so a file cut inside a character reads as GBK.
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    QTextCodec::codecForName("UTF-8")->toUnicode(text.constData(), text.size(), &state);
    return state.invalidChars == 0 && state.remainingChars == 0;
}

const char *RegDefinitionEncoding::codecName(const QByteArray &bytes)
{
    // Bytes that are not valid UTF-8 fall back to GBK, so every file gets a codec. Empty input
    // counts as UTF-8.
    return isUtf8(bytes) ? "UTF-8" : "GBK";
}

QString RegDefinitionEncoding::decode(const QByteArray &bytes, int *invalidChars)
{
    const QByteArray text = withoutBom(bytes);
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    const QString decoded =
        QTextCodec::codecForName(codecName(bytes))->toUnicode(text.constData(), text.size(), &state);
    if (invalidChars)
        *invalidChars = state.invalidChars;
    return decoded;
}
