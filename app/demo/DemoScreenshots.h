// SPDX-License-Identifier: Apache-2.0
#ifndef DEMOSCREENSHOTS_H
#define DEMOSCREENSHOTS_H

#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <vector>

class MainWindow;

// Walks the demo window through its pages and photographs each from the
// screen once it is painted, then quits the application.
class DemoScreenshots : public QObject
{
    Q_OBJECT
public:
    DemoScreenshots(MainWindow &window, const QString &outputDir);

    // Starts the walk; the result (0 = all written) comes from exitCode().
    void start();
    int exitCode() const { return failures == 0 ? 0 : 1; }

private:
    struct Step
    {
        QString fileName;
        std::function<void()> prepare;
        // With the message box the step opened (a window of its own).
        bool wholeScreen = false;
        // How long the step runs before its shot; 0: long enough to paint.
        int settleMs = 0;
        // The window of its own (a dialog, by object name) photographed
        // instead of the main window.
        const char *dialogName = nullptr;
    };
    void runStep(size_t index);
    void shoot(const Step &step);
    // Clicks a push button after the step's prepare returned, so that a
    // message box it opens does not hold up the walk.
    void clickLater(const char *buttonName);
    // Answers a message box a step left open with Cancel (or its only
    // button), and cancels any other dialog; false when none was open.
    bool closeOpenBox();
    void clickNav(const char *buttonName);
    void clickNow(const char *buttonName);
    void triggerAction(const char *actionName);
    // Triggers the action from the event loop, so that its modal dialog can be shot.
    void triggerLater(const char *actionName);
    // Reads every register of the register tab showing from the chip.
    void readShownRegisters();

    MainWindow &window;
    QString outputDir;
    std::vector<Step> steps;
    QTemporaryDir scratch;
    int failures = 0;
};

#endif // DEMOSCREENSHOTS_H
