// SPDX-License-Identifier: Apache-2.0
#ifndef NAVIGATIONCOLUMN_H
#define NAVIGATIONCOLUMN_H

#include <QList>
#include <QWidget>

class QToolButton;

// The column of page buttons at the left of the main window: an icon of the
// icon font over each page's name, in the program's panel style. Exactly one
// offered button is checked, the one of the page that shows.
class NavigationColumn : public QWidget
{
    Q_OBJECT

public:
    // In column order.
    enum class Page { Registers, RfTest, Download };

    explicit NavigationColumn(QWidget *parent = nullptr);

    QToolButton *button(Page page) const;
    // Shows the buttons of `pages` (given in column order), hides the
    // others, styles the column and makes it as wide as its widest button.
    // The column's object name must be set by then: the style names it.
    void offer(const QList<Page> &pages);
    QList<QToolButton *> offeredButtons() const { return offered; }
    // Checks the button of `page` (dark icon) and unchecks every other
    // button, offered or not; none stays checked when it is not offered.
    void markCurrent(Page page);

signals:
    // A button was clicked; its mark is already set.
    void pageChosen(NavigationColumn::Page page);

private:
    QToolButton *addButton(const char *objectName, const char *text);
    void fitToTexts();

    QList<QToolButton *> buttons;
    QList<QToolButton *> offered;
};

#endif // NAVIGATIONCOLUMN_H
