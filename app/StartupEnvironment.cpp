// SPDX-License-Identifier: Apache-2.0
#include "StartupEnvironment.h"

#include <QByteArray>
#include <QtGlobal>

#include "TarnlinkVersion.h"

#include <cstdio>
#include <cstring>

bool StartupEnvironment::answerVersionOption(int argc, char *argv[], const char *program, int *exitCode)
{
    // Only exactly one argument equal to "--version" counts; any other command line starts the
    // program normally.
    if (argc != 2 || std::strcmp(argv[1], "--version") != 0)
        return false;
    const bool written = std::printf("%s %s\n", program, TARNLINK_VERSION) > 0;
    *exitCode = written && std::fflush(stdout) == 0 ? 0 : 1;
    return true;
}

void StartupEnvironment::skipUnusedGlIntegration()
{
    // Only an unset variable is filled in; one the user set is left as it is.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", QByteArray("none"));
}
