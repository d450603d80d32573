// SPDX-License-Identifier: Apache-2.0
// Shows the program's look; with --screenshot FILE it photographs its own
// window from the screen once it is painted, then quits.
#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <cstdio>

#include "PreviewWindow.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    PreviewWindow window;
    window.show();

    const QStringList args = app.arguments();
    const int option = args.indexOf("--screenshot");
    if (option < 0)
        return app.exec();
    if (option + 1 >= args.size()) {
        std::fprintf(stderr, "usage: tarnlink_preview [--screenshot FILE]\n");
        return 2;
    }
    const QString file = args.at(option + 1);

    // Hover the first navigation button so its hover style shows as well.
    QTimer::singleShot(300, &window, [&window] {
        QToolButton *hovered = window.navigationButton(0);
        QCursor::setPos(hovered->mapToGlobal(hovered->rect().center()));
    });
    int result = 1;
    QTimer::singleShot(1200, &window, [&] {
        const QPixmap shot = window.screen()->grabWindow(window.winId());
        result = shot.save(file, "PNG") ? 0 : 1;
        if (result != 0)
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        app.quit();
    });
    app.exec();
    return result;
}
