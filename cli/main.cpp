#include "CliApp.h"
#include "CliInterrupt.h"
#include "CliLog.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    // Engine lines would mix with the output a script reads; the run turns
    // them on for --verbose once its options are known.
    CliLog::apply(false);
    CliInterrupt::keepFromOtherThreads();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("tarnlink-cli");
    CliApp cli;
    return cli.run(QCoreApplication::arguments());
}
