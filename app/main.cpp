#include "MainWindow.h"
#include "StartupEnvironment.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    StartupEnvironment::skipUnusedGlIntegration();
    QApplication app(argc, argv);
    MainWindow window;
    window.show();
    return app.exec();
}
