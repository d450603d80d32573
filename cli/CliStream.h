// SPDX-License-Identifier: Apache-2.0
#ifndef CLISTREAM_H
#define CLISTREAM_H

#include <QString>

#include <cstdio>

// Text onto a standard stream the way the system's terminal shows it. On
// Linux the bytes are the locale's (UTF-8). On Windows a console is written
// in UTF-16 through the console itself, so Chinese text shows whatever the
// console's code page; a stream led into a file or pipe gets UTF-8, the same
// bytes as on Linux (lines end as the stream's mode says: CR LF in text mode).
class CliStream
{
public:
    // True when the stream is a terminal (a console on Windows).
    static bool isTerminal(FILE *stream);
    // Writes the text and flushes. False when not all of it got out; errno
    // then tells why where the system says.
    static bool write(FILE *stream, const QString &text);
};

#endif // CLISTREAM_H
