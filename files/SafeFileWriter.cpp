// SPDX-License-Identifier: Apache-2.0
#include "SafeFileWriter.h"

SafeFileWriter::SafeFileWriter(const QString &path, Mode mode) : targetPath(path), mode(mode)
{}

SafeFileWriter::~SafeFileWriter()
{
    abandon();
}

bool SafeFileWriter::writeFile(const QString &path, const QByteArray &bytes, QString *errorOut)
{
    SafeFileWriter writer(path);
    const bool ok = writer.open() && writer.write(bytes) && writer.commit();
    if (!ok && errorOut)
        *errorOut = writer.errorString();
    return ok;
}
