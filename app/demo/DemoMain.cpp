// SPDX-License-Identifier: Apache-2.0
// Tarnlink with simulated adapters plugged in: the whole tool without hardware.
// With --screenshot DIR [definition files...] it opens the files as register
// tabs, photographs every page (full feature on, settings in a temporary
// file) and quits. With --lose-packets the continuous test's packages have
// gaps, so its statistics show an error rate (the screenshots always do).
#include "DemoScreenshots.h"

#include "app/AppLog.h"
#include "app/MainWindow.h"
#include "app/QUartConfig.h"
#include "app/RecordsControl.h"
#include "app/StartupEnvironment.h"
#include "regs/QTabBarPlus.h"
#include "records/RecordStore.h"
#include "regs/QTabWidgetPlus.h"
#include "sim/SimBench.h"
#include "sim/SimSerialTarget.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>

namespace {
constexpr int LostPackageEvery = 20;
} // namespace

int main(int argc, char *argv[])
{
    int versionExit = 0;
    if (StartupEnvironment::answerVersionOption(argc, argv, "tarnlink-demo", &versionExit))
        return versionExit;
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
        std::printf("Simulated serial target unavailable: %s\n", serialTarget.startError().c_str());
    std::fflush(stdout);

    const QStringList args = app.arguments();
    const int shotOption = args.indexOf("--screenshot");
    if (shotOption >= 0 && shotOption + 1 >= args.size()) {
        std::fprintf(stderr, "usage: tarnlink-demo [--lose-packets] [--screenshot DIR [definition files...]]\n");
        return 2;
    }
    if (shotOption >= 0 || args.contains("--lose-packets")) {
        SimPackageStream stream = bench.usbAdapterModel().packageGenerator().stream();
        stream.gapEvery = LostPackageEvery;
        bench.usbAdapterModel().packageGenerator().setStream(stream);
    }
    // Screenshots never touch the user's demo settings.
    QTemporaryDir shotSettings;
    QString settingsPath = MainWindow::settingsFilePath("Tarnlink-demo");
    if (shotOption >= 0) {
        settingsPath = shotSettings.filePath("Tarnlink-demo.ini");
        QSettings(settingsPath, QSettings::IniFormat).setValue("MAIN_SETTING/full feature", true);
    }

    // A settings file of its own: the pseudo-terminal's path must never
    // become the program's saved port.
    MainWindow window(settingsPath);
    // The records of simulated jobs never mix with those of real boards.
    window.jobRecords()->setDatabasePath(
        shotOption >= 0 ? shotSettings.filePath("demo-records.sqlite")
                        : QFileInfo(RecordStore::defaultPath()).absoluteDir().filePath("demo-records.sqlite"));
    window.setWindowTitle(window.windowTitle() + QCoreApplication::translate("DemoMain", " [simulated adapters]"));
    if (serialReady) {
        // No port list shows a pseudo-terminal: offer it in the Comport box.
        window.serialSettingsWindow()->offerPort(
            serialPath,
            QCoreApplication::translate("DemoMain", "Simulated serial target of the demo: %1").arg(serialPath));
    } else {
        // The UART link then reaches real ports only; the Comport box says why.
        window.serialSettingsWindow()->setPortToolTip(
            QCoreApplication::translate("DemoMain", "No simulated serial target in the demo: %1")
                .arg(QString::fromStdString(serialTarget.startError())));
    }
    window.show();
    qCDebug(lcApp, "main window shown");
    if (shotOption < 0)
        return app.exec();

    for (const QString &file : args.mid(shotOption + 2))
        window.registerWorkPage()->tabBar()->addPushButtonClicked(file);
    DemoScreenshots shots(window, args.at(shotOption + 1));
    shots.start();
    return app.exec();
}
