// SPDX-License-Identifier: Apache-2.0
#include "regs/QTabBarPlus.h"

#include "regs/QRegWidget.h"
#include "regs/QRegWidget8.h"
#include "regs/RegDefinitionFile.h"

#include <QCoreApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>

// Keeps a tab bar and a list of register pages in step, with tab i showing tabPages[i], and places
// an add button right of the last tab. Adding builds an 8-bit or 32-bit page from an ini file,
// lists it and emits tabAdded. Closing unlists the page, emits tabRemoved and deletes it, and a
// page destroyed elsewhere drops its tab. Current-tab changes are reported as pages, and the
// host's activation returns through currentTabChanged(QWidget*). The style sheet fixes tabs at the
// 120-pixel tabWidth used for placement.
const char *const QTabBarPlus::styleSheetText =
    "QTabBar::tab {min-width:120px; max-width:120px; height:32px; left:0px; right:0px; "
    "border-image:url(\":/image/tabbar.png\");}"
    "QTabBar::tab:hover    {border-image:url(\":/image/tabbar-hover.png\");}"
    "QTabBar::tab:selected {border-image:url(\":/image/tabbar-selected.png\");}"
    "QTabBar::close-button {image:url(\":/image/tabbar-closed.png\"); subcontrol-position: right;}"
    "QTabBar::close-button:hover {image:url(\":/image/tabbar-closed-hover.png\");}";

QTabBarPlus::QTabBarPlus(QWidget *parent) : QTabBar(parent), addTabButton(new QPushButton(this))
{
    setExpanding(false);
    setFixedHeight(32);
    setElideMode(Qt::ElideRight);
    setMovable(true);
    setTabsClosable(true);
    setDocumentMode(true);
    setUsesScrollButtons(true);
    setDrawBase(false);
    setStyleSheet(QString::fromLatin1(styleSheetText));

    addTabButton->setFixedSize(32, 32);
    addTabButton->setFlat(true);
    addTabButton->setIcon(QIcon(QStringLiteral(":/image/add.png")));
    addTabButton->setFocusPolicy(Qt::NoFocus);
    applyTexts();
    placeAddButton();

    connect(addTabButton, &QPushButton::clicked, this, qOverload<>(&QTabBarPlus::addPushButtonClicked));
    connect(this, &QTabBar::currentChanged, this, qOverload<int>(&QTabBarPlus::currentTabChanged));
    connect(this, &QTabBar::tabCloseRequested, this, qOverload<int>(&QTabBarPlus::closeCurrentTab));
    connect(this, qOverload<int>(&QTabBarPlus::mouseLeftButtonDoubleClicked), this,
            qOverload<int>(&QTabBarPlus::renameTabText));
    connect(this, &QTabBar::tabMoved, this, &QTabBarPlus::moveTab);
}

QTabBarPlus::~QTabBarPlus() = default;

QWidget *QTabBarPlus::pageAt(int index) const
{
    // QList::value returns the given default, null, for any index outside the list, including -1.
    return tabPages.value(index, nullptr);
}

int QTabBarPlus::indexOfPage(QObject *page) const
{
    for (int i = 0; i < tabPages.size(); ++i) {
        if (tabPages.at(i) == page)
            return i;
    }
    return -1;
}

// A missing or unreadable file still gives a tab, with an empty register list.
void QTabBarPlus::addPushButtonClicked(QString inifile)
{
    if (inifile.isEmpty()) {
        inifile = QFileDialog::getOpenFileName(this, tr("Open register ini file"), QString(),
                                               tr("register ini file (*.ini)"));
        if (inifile.isEmpty())
            return;
    }
    // The page gets the bar as parent. The tab text is QFileInfo::baseName, e.g. "adc" for
    // "/cfg/adc.v2.ini", and the tool tip keeps the full path.
    QWidget *page = makePage(inifile, this);
    {
        // The new tab must not be announced before its page is listed.
        const QSignalBlocker blocker(this);
        const int index = addTab(QFileInfo(inifile).baseName());
        setTabToolTip(index, inifile);
    }
    tabPages.append(page);
    // When the page is destroyed by someone other than this bar, the QObject overload removes its
    // tab.
    connect(page, &QObject::destroyed, this, qOverload<QObject *>(&QTabBarPlus::closeCurrentTab));
    // Listeners such as the host put the page into a view only now, when pageAt already finds it.
    emit tabAdded(page);
    placeAddButton();
}

void QTabBarPlus::addPushButtonClicked()
{
    addPushButtonClicked(QString());
}

void QTabBarPlus::currentTabChanged(int index)
{
    placeAddButton();
    if (QWidget *page = pageAt(index))
        emit currentChanged(page);
}

void QTabBarPlus::currentTabChanged(QWidget *page)
{
    placeAddButton();
    // When the index is already current, setCurrentIndex emits nothing, which ends the round trip
    // through the host's window activation.
    if (!page)
        return;
    const int index = indexOfPage(page);
    if (index >= 0)
        setCurrentIndex(index);
}

void QTabBarPlus::closeCurrentTab(int index)
{
    if (index < 0 || index >= tabPages.size())
        return;
    // The page leaves the list before delete and removeTab. Its destroyed signal then finds no
    // index, and any currentChanged from removeTab maps onto the shortened list.
    QWidget *page = tabPages.takeAt(index);
    emit tabRemoved(page);
    delete page;
    removeTab(index);
    placeAddButton();
}

// A page destroyed elsewhere (its sub-window closed) takes its tab with it.
void QTabBarPlus::closeCurrentTab(QObject *page)
{
    const int index = indexOfPage(page);
    if (index < 0)
        return;
    // The list shrinks before removeTab so a currentChanged emitted during removal already sees
    // the remaining pages.
    tabPages.removeAt(index);
    removeTab(index);
    placeAddButton();
}

void QTabBarPlus::renameTabText(int index)
{
    if (index < 0 || index >= count())
        return;
    bool ok = false;
    const QString text = QInputDialog::getText(this, tr("Change Name"), tr("Insert New Tab Name"), QLineEdit::Normal,
                                               tabText(index), &ok);
    // A cancelled dialog or an empty name keeps the old text.
    if (ok && !text.isEmpty())
        setTabText(index, text);
}

void QTabBarPlus::renameTabText(int index, QString text)
{
    setTabText(index, text);
}

void QTabBarPlus::renameTabText(QWidget *page)
{
    if (page)
        renameTabText(indexOfPage(page));
}

void QTabBarPlus::renameTabText(QWidget *page, QString text)
{
    if (page)
        renameTabText(indexOfPage(page), text);
}

void QTabBarPlus::moveTab(int from, int to)
{
    if (from < 0 || to < 0 || from >= tabPages.size() || to >= tabPages.size())
        return;
    tabPages.swapItemsAt(from, to);
}

void QTabBarPlus::closeAllTab()
{
    // Closing from the last index down keeps the indices still to visit valid as tabs are removed;
    // with no tabs the loop does not run.
    for (int index = count() - 1; index >= 0; --index)
        closeCurrentTab(index);
}

void QTabBarPlus::mousePressEvent(QMouseEvent *event)
{
    QTabBar::mousePressEvent(event);
    // Only a left press off every tab arms the drag that reports window moves.
    pressedOnEmpty = event->button() == Qt::LeftButton && tabAt(event->pos()) < 0;
    lastGlobalPos = event->globalPos();
}

void QTabBarPlus::mouseMoveEvent(QMouseEvent *event)
{
    if (pressedOnEmpty) {
        // Offsets are steps between moves, not from the press: a press at global (100,50) then
        // moves to (110,55) and (112,55) give (10,5) and then (2,0).
        QPoint offset = event->globalPos() - lastGlobalPos;
        emit mouseMovedWithLeftButtonPressed(offset);
        lastGlobalPos = event->globalPos();
    }
    QTabBar::mouseMoveEvent(event);
}

void QTabBarPlus::mouseReleaseEvent(QMouseEvent *event)
{
    QTabBar::mouseReleaseEvent(event);
    pressedOnEmpty = false;
    // A right click is reported only when released off every tab.
    if (event->button() == Qt::RightButton && tabAt(event->pos()) < 0)
        emit mouseRightClicked(this);
}

void QTabBarPlus::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const int index = tabAt(event->pos());
        if (index >= 0)
            emit mouseLeftButtonDoubleClicked(index);
        else
            emit mouseLeftButtonDoubleClicked();
    }
    QTabBar::mouseDoubleClickEvent(event);
}

void QTabBarPlus::closeEvent(QCloseEvent *event)
{
    closeAllTab();
    QTabBar::closeEvent(event);
}

void QTabBarPlus::placeAddButton()
{
    // Assumes every tab is tabWidth wide, as the style sheet sets: with 3 tabs the button sits at
    // x = 360.
    addTabButton->move(tabWidth * count(), 0);
}

QWidget *QTabBarPlus::makePage(const QString &inifile, QWidget *parent)
{
    // Only a file reporting 8-bit registers gets the 8-bit page; any other result gives the 32-bit
    // one.
    if (RegDefinitionFile::registerWidthOf(inifile) == RegWidth::Bits8)
        return new QRegWidget8(inifile, parent);
    return new QRegWidget(inifile, parent);
}

void QTabBarPlus::applyTexts()
{
    addTabButton->setToolTip(tr("Add Tab"));
}

void QTabBarPlus::changeEvent(QEvent *event)
{
    // Only the add button's tool tip is set here; tab texts are file names or user renames and are
    // not retranslated.
    if (event->type() == QEvent::LanguageChange)
        applyTexts();
    QTabBar::changeEvent(event);
}
