// SPDX-License-Identifier: Apache-2.0
#ifndef REGPAGEFIXTURE_H
#define REGPAGEFIXTURE_H

#include "support/ModalDialogAnswerer.h"
#include "link/QHID_Basic_Class.h"
#include "sim/SimBench.h"

#include <QApplication>
#include <QObject>
#include <QSize>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <memory>

class QLineEdit;
class QListWidget;
class QTableWidget;

// Base of the register page tests: a simulated bench with the link the page
// uses, the page under test (either width) and its parts, found by object
// name and worked as the engineer does, and files written for the test.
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

    // A fresh bench with nothing plugged.
    void startBench();
    // Takes `made` as the page's link and opens it; false when it does not open.
    bool openLink(std::unique_ptr<QHID_Basic_Class> made);
    // The page, the dialog answerer, the link and the bench go, in that order.
    void endBench();

    // The page of the definition file at `path` on the link, shown (at
    // `size` when one is given) and the active window.
    template<class Page>
    void showPage(const QString &path, const QSize &size = QSize())
    {
        auto *made = new Page(path);
        made->setDevice(link.get());
        page.reset(made);
        if (size.isValid())
            page->resize(size);
        page->show();
        QApplication::setActiveWindow(page.get());
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
    }

    // Writes `content` to the file `name` in the test's folder; its path.
    QString file(const QString &name, const QByteArray &content) const;

    std::unique_ptr<SimBench> bench;
    std::unique_ptr<QHID_Basic_Class> link;
    std::unique_ptr<ModalDialogAnswerer> dialogs;
    std::unique_ptr<QWidget> page;
    QTemporaryDir dir;
};

#endif // REGPAGEFIXTURE_H
