// Tarnlink with simulated adapters plugged in: the whole tool without hardware.
#include "app/AppLog.h"
#include "app/MainWindow.h"
#include "app/QUartConfig.h"
#include "app/StartupEnvironment.h"
#include "sim/SimBench.h"
#include "sim/SimSerialTarget.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    StartupEnvironment::skipUnusedGlIntegration();
    QApplication app(argc, argv);
    SimBench bench;
    bench.plugBridge();
    bench.plugUsbAdapter();
    SimSerialTarget serialTarget(bench.chip());
    const bool serialReady = serialTarget.start();
    const QString serialPath = QString::fromStdString(serialTarget.portPath());
    if (serialReady)
        std::printf("Simulated serial target: %s\n", qPrintable(serialPath));
    else
        std::printf("Simulated serial target unavailable: no pseudo-terminal\n");
    std::fflush(stdout);

    // A settings file of its own: the pseudo-terminal's path must never
    // become the program's saved port.
    MainWindow window(MainWindow::settingsFilePath("Tarnlink-demo"));
    window.setWindowTitle(window.windowTitle() + " [simulated adapters]");
    if (serialReady) {
        // No port list shows a pseudo-terminal: offer it in the Comport box.
        window.serialSettingsWindow()->offerPort(
            serialPath, QString("Simulated serial target of the demo: %1").arg(serialPath));
    }
    window.show();
    qCDebug(lcApp, "main window shown");
    return app.exec();
}
