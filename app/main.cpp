// SPDX-License-Identifier: Apache-2.0
#include "app/AppLog.h"
#include "app/MainWindow.h"
#include "app/StartupEnvironment.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    int versionExit = 0;
    if (StartupEnvironment::answerVersionOption(argc, argv, "tarnlink", &versionExit))
        return versionExit;
    StartupEnvironment::skipUnusedGlIntegration();
    QApplication app(argc, argv);
    // Ties the windows to the installed tarnlink.desktop (icon and name in
    // task bars and docks, Wayland included).
    QGuiApplication::setDesktopFileName(QStringLiteral("tarnlink"));
    MainWindow window;
    window.show();
    // The package check waits for this line to know the program is up.
    qCDebug(lcApp, "main window shown");
    return app.exec();
}
