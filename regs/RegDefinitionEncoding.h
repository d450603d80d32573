// SPDX-License-Identifier: Apache-2.0
#ifndef REGDEFINITIONENCODING_H
#define REGDEFINITIONENCODING_H

#include <QByteArray>
#include <QString>

// The text encoding of a register definition file. Such files are GBK by
// tradition, but editors today save UTF-8: a file whose bytes are valid
// UTF-8 (with or without a byte-order mark) is read as UTF-8, any other as
// GBK. Plain ASCII reads the same either way.
class RegDefinitionEncoding
{
public:
    // "UTF-8" or "GBK", for QTextCodec and QSettings::setIniCodec.
    static const char *codecName(const QByteArray &bytes);
    // The bytes as text in that encoding, without a byte-order mark.
    static QString decode(const QByteArray &bytes, int *invalidChars = nullptr);
    static bool isUtf8(const QByteArray &bytes);
};

#endif // REGDEFINITIONENCODING_H
