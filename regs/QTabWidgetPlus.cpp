// SPDX-License-Identifier: Apache-2.0
#include "regs/QTabWidgetPlus.h"

#include "regs/QTabBarPlus.h"
#include "regs/RegPage.h"
#include "ui_QTabWidgetPlus.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSettings>

namespace {
// Hosts each register page of the tab bar as a maximized, frameless MDI sub-window and keeps the
// active sub-window and the current tab in step in both directions. New pages get the current
// device when they are added. The open tabs, with names, ini file paths, selected rows and the
// active tab, are saved to and rebuilt from a QSettings array. Changing the device goes through
// that save and rebuild.
const QString group = QStringLiteral("REG_SETTINGS");
const QString array = QStringLiteral("REG");
const QString nameKey = QStringLiteral("regName");
const QString fileKey = QStringLiteral("regFile");
const QString rowKey = QStringLiteral("regIndex");
const QString activeKey = QStringLiteral("active");

// Null for a null page or one that is not a RegPage.
RegPage *regPage(QWidget *page)
{
    return dynamic_cast<RegPage *>(page);
}
} // namespace

QTabWidgetPlus::QTabWidgetPlus(QHID_Basic_Class *device, QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::QTabWidgetPlus>()), currentDevice(device)
{
    ui->setupUi(this);
    QTabBarPlus *bar = ui->tabBar;
    // Sub-window activation goes to the bar as a page; the bar's page-level currentChanged comes
    // back to activate the sub-window.
    connect(this, &QTabWidgetPlus::tabWidgetActived, bar, qOverload<QWidget *>(&QTabBarPlus::currentTabChanged));
    connect(ui->mdiArea, &QMdiArea::subWindowActivated, this, &QTabWidgetPlus::subWindowActived);
    connect(bar, &QTabBarPlus::tabAdded, this, &QTabWidgetPlus::tabAdded);
    connect(bar, &QTabBarPlus::tabRemoved, this, &QTabWidgetPlus::tabRemoved);
    connect(bar, qOverload<QWidget *>(&QTabBarPlus::currentChanged), this, &QTabWidgetPlus::currentTabChanged);
}

QTabWidgetPlus::~QTabWidgetPlus()
{
    // The MDI area activates other sub-windows while it is torn down.
    disconnect(ui->mdiArea, nullptr, this, nullptr);
}

QTabBarPlus *QTabWidgetPlus::tabBar() const
{
    return ui->tabBar;
}

QMdiArea *QTabWidgetPlus::mdiArea() const
{
    return ui->mdiArea;
}

void QTabWidgetPlus::saveSettings(QSettings &settings) const
{
    const QTabBarPlus *bar = ui->tabBar;
    settings.beginGroup(group);
    settings.beginWriteArray(array);
    for (int i = 0; i < bar->count(); ++i) {
        settings.setArrayIndex(i);
        settings.setValue(nameKey, bar->tabText(i));
        // The tool tip holds the ini file path set when the tab was added, so it is what reopens
        // the page.
        settings.setValue(fileKey, bar->tabToolTip(i));
        RegPage *page = regPage(bar->pageAt(i));
        settings.setValue(rowKey, page ? page->currentRow() : -1);
    }
    settings.endArray();
    settings.setValue(activeKey, bar->currentIndex());
    settings.endGroup();
}

// Elements without a file are skipped; an "active" outside the tabs leaves
// the tab the re-opening made current.
void QTabWidgetPlus::loadSettings(QSettings &settings)
{
    QTabBarPlus *bar = ui->tabBar;
    bar->closeAllTab();
    settings.beginGroup(group);
    const int size = settings.beginReadArray(array);
    // tab counts only reopened tabs, so skipped elements don't shift later ones: with files at
    // elements 0 and 2 only, they become tabs 0 and 1.
    int tab = 0;
    for (int i = 0; i < size; ++i) {
        settings.setArrayIndex(i);
        const QString file = settings.value(fileKey).toString();
        if (file.isEmpty())
            continue;
        // A non-empty path skips the file dialog; after closeAllTab the new tab lands at index
        // tab.
        bar->addPushButtonClicked(file);
        bar->setTabText(tab, settings.value(nameKey).toString());
        if (RegPage *page = regPage(bar->pageAt(tab)))
            page->setCurrentRow(settings.value(rowKey).toInt());
        ++tab;
    }
    settings.endArray();
    if (settings.contains(activeKey)) {
        const int active = settings.value(activeKey).toInt();
        if (active >= 0 && active < bar->count()) {
            bar->setCurrentIndex(active);
            ui->mdiArea->setActiveSubWindow(subWindowOf(bar->pageAt(active)));
        }
    }
    settings.endGroup();
}

void QTabWidgetPlus::setDevice(QHID_Basic_Class *device, QSettings &settings)
{
    // Saving before the device changes and reloading after rebuilds every page, so tabAdded hands
    // each new page the new device.
    saveSettings(settings);
    currentDevice = device;
    loadSettings(settings);
}

void QTabWidgetPlus::tabAdded(QWidget *page)
{
    // addSubWindow makes a QMdiSubWindow the page's parent, which subWindowOf relies on.
    QMdiSubWindow *window = ui->mdiArea->addSubWindow(page);
    window->setWindowFlags(Qt::FramelessWindowHint);
    window->setAutoFillBackground(false);
    window->showMaximized();
    ui->mdiArea->setActiveSubWindow(window);
    if (RegPage *regs = regPage(page))
        regs->setDevice(currentDevice);
}

void QTabWidgetPlus::tabRemoved(QWidget *page)
{
    if (QMdiSubWindow *window = subWindowOf(page))
        window->close();
}

// Activating the sub-window brings it in front of the other maximized ones.
void QTabWidgetPlus::currentTabChanged(QWidget *page)
{
    if (QMdiSubWindow *window = subWindowOf(page)) {
        window->showMaximized();
        ui->mdiArea->setActiveSubWindow(window);
    }
}

void QTabWidgetPlus::subWindowActived(QMdiSubWindow *window)
{
    // A null window, as when none is active, is not forwarded.
    if (window)
        emit tabWidgetActived(window->widget());
}

QMdiSubWindow *QTabWidgetPlus::subWindowOf(QWidget *page)
{
    return page ? qobject_cast<QMdiSubWindow *>(page->parentWidget()) : nullptr;
}

void QTabWidgetPlus::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        // Only the form is retranslated here; the tab bar handles its own texts in its
        // changeEvent.
        ui->retranslateUi(this);
    }
    QWidget::changeEvent(event);
}
