// SPDX-License-Identifier: Apache-2.0
#ifndef PAGESWITCHER_H
#define PAGESWITCHER_H

#include "link/LinkMode.h"
#include "widgets/NavigationColumn.h"

#include <QObject>

#include <array>

class QMdiArea;
class QMdiSubWindow;

// Places the work pages in the MDI area, one frameless maximised sub-window
// each, shows one page at a time and keeps the navigation column in step:
// the buttons on offer, the ones usable over the link (greyed ones say in
// their tool tips what they need), and the one checked button of the page
// that shows.
class PageSwitcher : public QObject
{
    Q_OBJECT

public:
    using Page = NavigationColumn::Page;

    PageSwitcher(QMdiArea *area, NavigationColumn *column, QWidget *registers, QWidget *rfTest, QWidget *download,
                 QObject *parent = nullptr);

    void showOnly(Page page);
    // Brings the page that shows back to the front, filling the work area.
    void showAgain() { showOnly(shown); }
    // All pages, or Download alone (which then shows).
    void offerAll(bool all);
    void followLinkMode(LinkMode mode);

protected:
    bool event(QEvent *event) override;

private:
    void showSubWindow(QMdiSubWindow *sw, bool show);
    void explainUnavailable();

    QMdiArea *area;
    NavigationColumn *column;
    // In the order of NavigationColumn::Page.
    std::array<QWidget *, 3> pages;
    // The work page showing; a link change keeps it.
    Page shown = Page::Download;
};

#endif // PAGESWITCHER_H
