#include "CliApp.h"
#include "CliInterrupt.h"

#include <QCoreApplication>
#include <QLoggingCategory>

int main(int argc, char *argv[])
{
    // Debug lines would mix with the output a script reads; QT_LOGGING_RULES
    // still turns them on.
    QLoggingCategory::setFilterRules("*.debug=false");
    CliInterrupt::keepFromOtherThreads();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("tarnlink-cli");
    CliApp cli;
    return cli.run(QCoreApplication::arguments());
}
