// Tarnlink with simulated adapters plugged in: the whole tool without hardware.
#include "app/AppLog.h"
#include "app/MainWindow.h"
#include "sim/SimBench.h"
#include "sim/SimSerialTarget.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    SimBench bench;
    bench.plugBridge();
    bench.plugUsbAdapter();
    // The serial target sits on a pseudo-terminal, which no port list shows:
    // its path is typed into the Comport box of "UART Config".
    SimSerialTarget serialTarget(bench.chip());
    if (serialTarget.start())
        std::printf("Simulated serial target: %s\n", serialTarget.portPath().c_str());
    else
        std::printf("Simulated serial target unavailable: no pseudo-terminal\n");
    std::fflush(stdout);

    MainWindow window;
    window.setWindowTitle(window.windowTitle() + " [simulated adapters]");
    window.show();
    qCDebug(lcApp, "main window shown");
    return app.exec();
}
