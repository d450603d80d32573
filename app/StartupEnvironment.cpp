#include "StartupEnvironment.h"

#include <QByteArray>
#include <QtGlobal>

void StartupEnvironment::skipUnusedGlIntegration()
{
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", QByteArray("none"));
}
