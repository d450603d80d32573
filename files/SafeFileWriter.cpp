// SPDX-License-Identifier: Apache-2.0
#include "SafeFileWriter.h"

#include <cerrno>
#include <cstring>

SafeFileWriter::SafeFileWriter(const QString &path, Mode mode) : targetPath(path), mode(mode)
{}

SafeFileWriter::~SafeFileWriter()
{
    // A writer dropped without a successful commit() goes through abandon(), so a half-written
    // replacement never takes the old file's place.
    abandon();
}

bool SafeFileWriter::writeFile(const QString &path, const QByteArray &bytes, QString *errorOut)
{
    SafeFileWriter writer(path);
    // The steps short-circuit, so commit() runs only after open() and every write succeeded; a
    // failed step has already deleted any replacement through fail().
    const bool ok = writer.open() && writer.write(bytes) && writer.commit();
    if (!ok && errorOut)
        *errorOut = writer.errorString();
    return ok;
}

void SafeFileWriter::abandon()
{
    closeDescriptor();
    if (!tempName.isEmpty())
        removeTemporaryFile();
    inPlace = false;
    createdHere = false;
}

void SafeFileWriter::setWriteFailure(int errorNumber)
{
    // A zero number becomes EIO, because fail() records no text for zero and the failure would
    // otherwise go unreported.
    fail(errorNumber ? errorNumber : EIO);
}

bool SafeFileWriter::fail(int errorNumber)
{
    // Only the first failure's text is kept; fail(0), as write() uses after a failure, adds
    // nothing.
    if (error.isEmpty() && errorNumber != 0)
        error = QStringLiteral("%1: %2").arg(targetPath, QString::fromLocal8Bit(std::strerror(errorNumber)));
    // Only a replacement is closed and deleted here; an in-place or streamed new file keeps its
    // descriptor until abandon(), and write() refuses it because error is set.
    if (!tempName.isEmpty()) {
        closeDescriptor();
        removeTemporaryFile();
    }
    return false;
}
