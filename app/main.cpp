#include "app/MainWindow.h"
#include "app/StartupEnvironment.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    StartupEnvironment::skipUnusedGlIntegration();
    QApplication app(argc, argv);
    MainWindow window;
    window.show();
    return app.exec();
}
