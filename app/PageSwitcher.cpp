// SPDX-License-Identifier: Apache-2.0
#include "PageSwitcher.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolButton>

// The constructor fills pages in the order registers, RF test, download, and showOnly indexes this
// array by the Page value.
PageSwitcher::PageSwitcher(QMdiArea *area, NavigationColumn *column, QWidget *registers, QWidget *rfTest,
                           QWidget *download, QObject *parent)
    : QObject(parent), area(area), column(column), pages{registers, rfTest, download}
{
    for (QWidget *page : pages) {
        // Each sub-window is hidden while its frame flag changes and is then shown maximised
        // again; showOnly below hides every one except Download.
        QMdiSubWindow *sw = area->addSubWindow(page);
        sw->hide();
        sw->setWindowFlags(Qt::FramelessWindowHint);
        sw->showMaximized();
    }
    // This matches the initial value of shown.
    showOnly(Page::Download);
    connect(column, &NavigationColumn::pageChosen, this, &PageSwitcher::showOnly);
}

void PageSwitcher::showOnly(Page page)
{
    shown = page;
    // The enum value is the index into pages.
    QWidget *const shownWidget = pages[size_t(page)];
    // Hide first, so the page shown last is the active one.
    const QList<QMdiSubWindow *> windows = area->subWindowList();
    // Any sub-window whose widget is not the chosen page is hidden, including any that something
    // else added to the area.
    for (QMdiSubWindow *sw : windows) {
        if (sw->widget() != shownWidget)
            showSubWindow(sw, false);
    }
    for (QMdiSubWindow *sw : windows) {
        if (sw->widget() == shownWidget)
            showSubWindow(sw, true);
    }
}

void PageSwitcher::showSubWindow(QMdiSubWindow *sw, bool show)
{
    // A sub-window that no longer holds a widget is left as it is.
    if (!sw->widget())
        return;
    if (show) {
        sw->widget()->show();
        sw->showMaximized();
        area->setActiveSubWindow(sw);
    } else {
        sw->widget()->hide();
        sw->hide();
    }
}

void PageSwitcher::offerAll(bool all)
{
    // Without full feature only Download is offered, and it is also shown so the area never shows
    // a page whose button is gone. markCurrent then checks the button of whichever page shows, and
    // that page is unchanged when all pages are offered.
    column->offer(all ? QList<Page>{Page::Registers, Page::RfTest, Page::Download} : QList<Page>{Page::Download});
    if (!all)
        showOnly(Page::Download);
    column->markCurrent(shown);
    explainUnavailable();
}

void PageSwitcher::followLinkMode(LinkMode mode)
{
    // RF test is usable only over the USB adapter and Download only over the SPI bridge, so the
    // serial link greys both. The page that shows is not switched here.
    column->button(Page::RfTest)->setEnabled(mode == LinkMode::UsbAdapter);
    column->button(Page::Download)->setEnabled(mode == LinkMode::SpiBridge);
    explainUnavailable();
}

namespace {
void setTipWhenDisabled(QWidget *widget, const QString &tip)
{
    // An enabled button gets an empty tool tip, so the explanation disappears once the link allows
    // that page.
    widget->setToolTip(widget->isEnabled() ? QString() : tip);
}
} // namespace

bool PageSwitcher::event(QEvent *event)
{
    // The window passes LanguageChange on to its children.
    if (event->type() == QEvent::LanguageChange)
        explainUnavailable();
    return QObject::event(event);
}

void PageSwitcher::explainUnavailable()
{
    // This runs after every enable change and on each LanguageChange, so the tips follow both the
    // link and the language.
    setTipWhenDisabled(column->button(Page::RfTest), tr("RF_TEST needs the USB link (Port > USB)."));
    setTipWhenDisabled(column->button(Page::Download), tr("DOWNLOAD needs the SPI link (Port > SPI)."));
}
