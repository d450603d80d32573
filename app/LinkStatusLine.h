// SPDX-License-Identifier: Apache-2.0
#ifndef LINKSTATUSLINE_H
#define LINKSTATUSLINE_H

#include <QString>

class ElidedLabel;
class QLabel;
class QStatusBar;

// The link's part of the status bar: the mode, the status text in the
// colour of the link state, the line of what answered and the link icon.
// The labels belong to the status bar.
class LinkStatusLine
{
public:
    explicit LinkStatusLine(QStatusBar *bar);

    void setModeText(const QString &text);
    // The icon and the colour always say what the text says.
    void showLink(const QString &statusText, bool connected, const QString &linkInfo);

private:
    QLabel *modeLabel = nullptr;
    QLabel *statusLabel = nullptr;
    QLabel *linkIconLabel = nullptr;
    ElidedLabel *linkInfoLabel = nullptr;
};

#endif // LINKSTATUSLINE_H
