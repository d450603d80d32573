// SPDX-License-Identifier: Apache-2.0
// Prints the settings line for a new Full Feature access password.
//   tarnlink-password-digest < file-with-the-password
// Reads the password from the first line of standard input (never from the
// command line, where other users and the shell history would see it).
#include "app/AccessPassword.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream in(stdin);
    const QString password = in.readLine();
    if (password.isEmpty()) {
        std::fprintf(stderr, "usage: tarnlink-password-digest < file (password on the first line)\n");
        return 2;
    }
    std::printf("[MAIN_SETTING]\naccess password=%s\n", qPrintable(AccessPassword::digestFor(password)));
    return 0;
}
