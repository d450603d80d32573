// SPDX-License-Identifier: Apache-2.0
#ifndef PREVIEWWINDOW_H
#define PREVIEWWINDOW_H

#include <QMainWindow>

class NavigationColumn;
class QToolButton;
class QWidget;

// A stand-in for the main window that shows every piece of the program's look:
// the styled navigation column, the register tab bar, the image buttons, the
// download buttons, the log buttons, the status bar and the raw sprite sheets.
class PreviewWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit PreviewWindow(QWidget *parent = nullptr);

    QToolButton *navigationButton(int index) const;

private:
    void buildToolBar();
    QWidget *buildNavigation();
    QWidget *buildWorkArea();
    QWidget *buildRegisterRow();
    QWidget *buildTabBar();
    QWidget *buildDownloadRow();
    QWidget *buildLog();
    QWidget *buildSpriteSheets();
    void buildStatusBar();

    NavigationColumn *navigation = nullptr;
};

#endif // PREVIEWWINDOW_H
