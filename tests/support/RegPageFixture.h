// SPDX-License-Identifier: Apache-2.0
#ifndef REGPAGEFIXTURE_H
#define REGPAGEFIXTURE_H

#include <QObject>
#include <QWidget>

#include <memory>

class QLineEdit;
class QListWidget;
class QTableWidget;

// Base of the register page tests: the page under test (either width) and
// its parts, found by object name and worked as the engineer does.
class RegPageFixture : public QObject
{
protected:
    // Ends the test program when the page has no such widget.
    template<class T = QWidget>
    T *child(const char *name) const
    {
        T *found = page->findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("no widget %s", name);
        return found;
    }

    QListWidget *list() const;
    QTableWidget *table() const;
    // The value box of a register row.
    QLineEdit *box(int row) const;
    // The bit editor's hexadecimal field, of the 32-bit or the 8-bit page.
    QLineEdit *hexBox() const;

    void doubleClickRegister(int row);
    void click(const char *button);

    std::unique_ptr<QWidget> page;
};

#endif // REGPAGEFIXTURE_H
