// SPDX-License-Identifier: Apache-2.0
#ifndef RFPAGEFIXTURE_H
#define RFPAGEFIXTURE_H

#include "support/ModalDialogAnswerer.h"
#include "rftest/RF_Test.h"
#include "rftest/RfTestBench.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <memory>

class QPushButton;
class QThread;

// Base of the RF test page tests: a simulated bench with the USB adapter,
// the page on its link, the page's widgets found by object name and its log.
class RfPageFixture : public QObject
{
protected:
    // Ends the test program when the page has no such widget.
    template<typename T>
    T *child(const char *name) const
    {
        T *widget = page->findChild<T *>(name);
        if (!widget)
            qFatal("no widget %s", name);
        return widget;
    }
    void click(const char *button);
    // The buttons that start something on the chip.
    QList<QPushButton *> actionButtons() const;
    QThread *testThread() const;
    // The log's lines without their time stamps; a line without one gives
    // "no time stamp: " and the line, alone.
    QStringList logLines() const;

    // A fresh bench and a page on its link.
    void makePage();
    // The dialog answerer, the page and the bench go, in that order.
    void removePage();

    std::unique_ptr<RfTestBench> rig;
    std::unique_ptr<RF_Test> page;
    std::unique_ptr<ModalDialogAnswerer> boxes;
};

#endif // RFPAGEFIXTURE_H
