// Tarnlink with simulated adapters plugged in: the whole tool without hardware.
#include "app/MainWindow.h"
#include "sim/SimBench.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    SimBench bench;
    bench.plugBridge();
    bench.plugUsbAdapter();

    MainWindow window;
    window.setWindowTitle(window.windowTitle() + " [simulated adapters]");
    window.show();
    return app.exec();
}
