// SPDX-License-Identifier: Apache-2.0
#ifndef QTABBARPLUS_H
#define QTABBARPLUS_H

#include <QList>
#include <QPoint>
#include <QString>
#include <QTabBar>

class QPushButton;

// Tabs of the register workspace: one register page per tab, an "Add Tab"
// button right of the last tab, rename by double click, reorder by drag.
// pages()[i] is the page of tab i.
class QTabBarPlus : public QTabBar
{
    Q_OBJECT

public:
    explicit QTabBarPlus(QWidget *parent = nullptr);
    ~QTabBarPlus() override;

    // Null for an index outside the list.
    QWidget *pageAt(int index) const;
    // -1 when the page has no tab.
    int indexOfPage(QObject *page) const;
    const QList<QWidget *> &pages() const { return tabPages; }
    QPushButton *addButton() const { return addTabButton; }

    static const char *const styleSheetText;
    static constexpr int tabWidth = 120;

signals:
    void tabAdded(QWidget *page);
    void tabRemoved(QWidget *page);
    void currentChanged(QWidget *page);
    void mouseRightClicked(QWidget *tabBar);
    void mouseLeftButtonDoubleClicked();
    void mouseLeftButtonDoubleClicked(int tabIdx);
    void mouseMovedWithLeftButtonPressed(QPoint &offset);

public slots:
    void addPushButtonClicked(QString inifile);
    void addPushButtonClicked();
    void currentTabChanged(int index);
    void currentTabChanged(QWidget *page);
    void closeCurrentTab(int index);
    void closeCurrentTab(QObject *page);
    void renameTabText(int index);
    void renameTabText(int index, QString text);
    void renameTabText(QWidget *page);
    void renameTabText(QWidget *page, QString text);
    void moveTab(int from, int to);
    void closeAllTab();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyTexts();
    void placeAddButton();
    static QWidget *makePage(const QString &inifile, QWidget *parent);

    QList<QWidget *> tabPages;
    QPushButton *addTabButton;
    bool pressedOnEmpty = false;
    QPoint lastGlobalPos;
};

#endif // QTABBARPLUS_H
