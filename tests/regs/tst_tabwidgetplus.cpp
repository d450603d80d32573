// SPDX-License-Identifier: Apache-2.0
// The register workspace: tabs and pages in step, the saved tab set, and a
// device change that keeps every open tab.
#include "support/ModalDialogAnswerer.h"
#include "link/QHID_USB_Class.h"
#include "regs/QRegWidget.h"
#include "regs/QRegWidget8.h"
#include "regs/QTabBarPlus.h"
#include "regs/QTabWidgetPlus.h"
#include "sim/SimBench.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
const QString anaFile = QStringLiteral(REG_FIXTURES "/rf_ana_bank.ini");
const QString dig8File = QStringLiteral(REG_FIXTURES "/rf_dig_8bit.ini");
// Only Register1 of this file has BitNumber 8, so it opens a 32-bit page.
const QString digFile = QStringLiteral(REG_FIXTURES "/rf_dig_bank.ini");
} // namespace

class TestTabWidgetPlus : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimBench> bench;
    std::unique_ptr<QHID_Basic_Class> link;
    std::unique_ptr<QTabWidgetPlus> workspace;
    std::unique_ptr<ModalDialogAnswerer> dialogs;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<QSettings> store;

    QTabBarPlus *bar() const { return workspace->tabBar(); }

    // Reads back the regFile value of each element of the REG_SETTINGS/REG array, in saved order.
    QStringList savedFiles()
    {
        QStringList files;
        store->beginGroup("REG_SETTINGS");
        const int size = store->beginReadArray("REG");
        for (int i = 0; i < size; ++i) {
            store->setArrayIndex(i);
            files << store->value("regFile").toString();
        }
        store->endArray();
        store->endGroup();
        return files;
    }

    // A copy of a fixture under another name, so tabs tell files apart.
    QString fixtureCopy(const QString &fixture, const QString &name)
    {
        // QFile::copy does not overwrite an existing file, so any earlier copy is removed first; a
        // failed copy aborts the whole run.
        const QString path = dir->filePath(name);
        QFile::remove(path);
        if (!QFile::copy(fixture, path))
            qFatal("cannot copy fixture");
        return path;
    }

    // Each element is {name, file, row}. The row is stored as an int, and the active index goes
    // after the array, in the same group.
    void writeArray(const QList<QStringList> &elements, int active)
    {
        store->beginGroup("REG_SETTINGS");
        store->beginWriteArray("REG");
        for (int i = 0; i < elements.size(); ++i) {
            store->setArrayIndex(i);
            store->setValue("regName", elements[i].at(0));
            store->setValue("regFile", elements[i].at(1));
            store->setValue("regIndex", elements[i].at(2).toInt());
        }
        store->endArray();
        store->setValue("active", active);
        store->endGroup();
    }

    // dynamic_cast yields null for a page that is not a RegPage.
    RegPage *regPage(int tab) const { return dynamic_cast<RegPage *>(bar()->pageAt(tab)); }

private slots:
    void init()
    {
        bench = std::make_unique<SimBench>();
        bench->plugUsbAdapter();
        link = std::make_unique<QHID_USB_Class>();
        QVERIFY(link->open());
        dialogs = std::make_unique<ModalDialogAnswerer>();
        dir = std::make_unique<QTemporaryDir>();
        // Settings live in an INI file inside the temporary directory, so each test starts with an
        // empty store.
        store = std::make_unique<QSettings>(dir->filePath("settings.ini"), QSettings::IniFormat);
        workspace = std::make_unique<QTabWidgetPlus>(link.get());
        workspace->resize(900, 600);
        workspace->show();
    }

    void cleanup()
    {
        // The workspace goes first because its pages hold the link pointer. The QSettings object
        // goes before its directory, since it may write pending changes when destroyed.
        workspace.reset();
        store.reset();
        dir.reset();
        dialogs.reset();
        link.reset();
        bench.reset();
    }

    void barLook()
    {
        QCOMPARE(workspace->objectName(), QStringLiteral("QTabWidgetPlus"));
        QCOMPARE(workspace->windowTitle(), QStringLiteral("Form"));
        QCOMPARE(int(strlen(QTabBarPlus::styleSheetText)), 429);
        QCOMPARE(bar()->styleSheet(), QString::fromLatin1(QTabBarPlus::styleSheetText));
        QVERIFY(bar()->isMovable() && bar()->tabsClosable() && bar()->documentMode() && !bar()->drawBase());
        QCOMPARE(bar()->height(), 32);
        QCOMPARE(bar()->addButton()->toolTip(), QStringLiteral("Add Tab"));
        QCOMPARE(bar()->addButton()->focusPolicy(), Qt::NoFocus);
        // The add button sits right after the last tab: x = 0 with no tabs and 240 with two, i.e.
        // 120 per tab.
        QCOMPARE(bar()->addButton()->pos(), QPoint(0, 0));
        bar()->addPushButtonClicked(anaFile);
        bar()->addPushButtonClicked(dig8File);
        QCOMPARE(bar()->addButton()->pos(), QPoint(240, 0));
    }

    void addThroughTheDialog()
    {
        // A cancelled file dialog (empty answer) adds no tab.
        dialogs->fileAnswers << QString();
        QTest::mouseClick(bar()->addButton(), Qt::LeftButton);
        QCOMPARE(bar()->count(), 0);
        dialogs->fileAnswers << anaFile;
        QTest::mouseClick(bar()->addButton(), Qt::LeftButton);
        QCOMPARE(bar()->count(), 1);
        // The tab text is the file's base name without suffix; the tooltip keeps the full path.
        QCOMPARE(bar()->tabText(0), QStringLiteral("rf_ana_bank"));
        QCOMPARE(bar()->tabToolTip(0), anaFile);
        auto *page = qobject_cast<QRegWidget *>(bar()->pageAt(0));
        QVERIFY(page);
        QCOMPARE(page->device(), link.get());
        // Each page is the widget of a frameless sub-window that is shown maximized.
        QMdiSubWindow *window = workspace->mdiArea()->activeSubWindow();
        QCOMPARE(window->widget(), page);
        QVERIFY(window->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(window->isMaximized());
    }

    void openCloseOpenKeepsPathsInStep()
    {
        const QString files[] = {fixtureCopy(anaFile, "a_ana.ini"), fixtureCopy(anaFile, "b_ana.ini"),
                                 fixtureCopy(anaFile, "c_ana.ini"), fixtureCopy(dig8File, "d_dig.ini")};
        for (int i = 0; i < 3; ++i)
            bar()->addPushButtonClicked(files[i]);
        QPointer<QWidget> second = bar()->pageAt(1);
        // Emitting the bar's signal by name acts like pressing the tab's close button. The
        // QPointer becomes null once the page is deleted.
        QVERIFY(QMetaObject::invokeMethod(bar(), "tabCloseRequested", Q_ARG(int, 1)));
        QVERIFY(second.isNull());
        bar()->addPushButtonClicked(files[3]);
        QCOMPARE(bar()->count(), 3);
        QCOMPARE(bar()->pages().size(), 3);
        const QStringList expected{files[0], files[2], files[3]};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(bar()->tabToolTip(i), expected[i]);
            // Three levels up from the page: its sub-window, the MDI area's viewport, then the
            // area itself.
            QCOMPARE(bar()->pageAt(i)->parentWidget()->parentWidget()->parentWidget(), workspace->mdiArea());
        }
        QVERIFY(qobject_cast<QRegWidget8 *>(bar()->pageAt(2)));
        QCOMPARE(workspace->mdiArea()->subWindowList().size(), 3);
        workspace->saveSettings(*store);
        // The saved files follow the tab order, with the closed one gone and the later one
        // appended: 360 is three tabs of 120.
        QCOMPARE(savedFiles(), expected);
        QCOMPARE(bar()->addButton()->pos(), QPoint(360, 0));
    }

    void subWindowClosedElsewhereTakesItsTab()
    {
        bar()->addPushButtonClicked(anaFile);
        bar()->addPushButtonClicked(dig8File);
        QMdiSubWindow *window = workspace->mdiArea()->subWindowList().at(0);
        // Deleting a sub-window directly also removes its tab, and the remaining tab still points
        // at the right page.
        delete window;
        QCOMPARE(bar()->count(), 1);
        QCOMPARE(bar()->tabToolTip(0), dig8File);
        QVERIFY(qobject_cast<QRegWidget8 *>(bar()->pageAt(0)));
    }

    void tabsAndSubWindowsFollowEachOther()
    {
        bar()->addPushButtonClicked(anaFile);
        bar()->addPushButtonClicked(dig8File);
        QCOMPARE(bar()->currentIndex(), 1);
        // Selection runs both ways: a tab activates its sub-window, and an activated sub-window
        // selects its tab.
        bar()->setCurrentIndex(0);
        QCOMPARE(workspace->mdiArea()->activeSubWindow()->widget(), bar()->pageAt(0));
        workspace->mdiArea()->setActiveSubWindow(workspace->mdiArea()->subWindowList().at(1));
        QCOMPARE(bar()->currentIndex(), 1);
    }

    void rename_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("expected");
        QTest::newRow("new name") << "TX bank"
                                  << "TX bank";
        // An empty answer and a cancelled dialog (null string) both keep the old name.
        QTest::newRow("empty keeps the name") << ""
                                              << "rf_ana_bank";
        QTest::newRow("cancel keeps the name") << QString() << "rf_ana_bank";
    }

    void rename()
    {
        QFETCH(QString, answer);
        QFETCH(QString, expected);
        bar()->addPushButtonClicked(anaFile);
        dialogs->textAnswers << answer;
        // Double-clicking on a tab asks for its new name through the text dialog.
        QTest::mouseDClick(bar(), Qt::LeftButton, {}, bar()->tabRect(0).center());
        QCOMPARE(bar()->tabText(0), expected);
    }

    void dragSwapsPages()
    {
        bar()->addPushButtonClicked(anaFile);
        bar()->addPushButtonClicked(dig8File);
        QWidget *first = bar()->pageAt(0);
        QWidget *second = bar()->pageAt(1);
        // The qualified call runs QTabBar's own moveTab without virtual dispatch; the pages still
        // swap places with their tabs.
        bar()->QTabBar::moveTab(0, 1);
        QCOMPARE(bar()->pageAt(0), second);
        QCOMPARE(bar()->pageAt(1), first);
        workspace->saveSettings(*store);
        QCOMPARE(savedFiles(), (QStringList{dig8File, anaFile}));
    }

    void saveWritesNamesRowsAndActive()
    {
        bar()->addPushButtonClicked(anaFile);
        bar()->addPushButtonClicked(dig8File);
        regPage(0)->setCurrentRow(2);
        // No row: a list that gets the focus (on Windows, where the window
        // gets it) makes its first row current.
        regPage(1)->setCurrentRow(-1);
        bar()->renameTabText(1, "eight");
        bar()->setCurrentIndex(0);
        workspace->saveSettings(*store);
        store->sync();
        QSettings raw(store->fileName(), QSettings::IniFormat);
        // QSettings numbers array elements from 1 in the file, so tab 0's row 2 is stored under
        // REG/1 and tab 1's -1 under REG/2.
        QCOMPARE(raw.value("REG_SETTINGS/REG/size").toInt(), 2);
        QCOMPARE(raw.value("REG_SETTINGS/REG/1/regIndex").toInt(), 2);
        QCOMPARE(raw.value("REG_SETTINGS/REG/2/regIndex").toInt(), -1);
        QCOMPARE(raw.value("REG_SETTINGS/REG/2/regName").toString(), QStringLiteral("eight"));
        QCOMPARE(raw.value("REG_SETTINGS/active").toInt(), 0);
    }

    void loadSkipsEmptyFilesAndIgnoresAnActiveOutOfRange()
    {
        bar()->addPushButtonClicked(digFile); // closed by the load
        // The element with an empty file name opens no tab. An active index of 5 with two tabs
        // loaded is ignored, and the last tab opened stays current.
        writeArray({{"one", anaFile, "1"}, {"skipped", "", "0"}, {"three", dig8File, "2"}}, 5);
        workspace->loadSettings(*store);
        QCOMPARE(bar()->count(), 2);
        QCOMPARE(bar()->tabText(0), QStringLiteral("one"));
        QCOMPARE(bar()->tabText(1), QStringLiteral("three"));
        QCOMPARE(bar()->tabToolTip(1), dig8File);
        QCOMPARE(regPage(0)->currentRow(), 1);
        QCOMPARE(regPage(1)->currentRow(), 2);
        QCOMPARE(bar()->currentIndex(), 1); // the last opened
        QCOMPARE(workspace->mdiArea()->subWindowList().size(), 2);

        // An active index that is in range selects that tab and activates its sub-window.
        writeArray({{"one", anaFile, "1"}, {"two", dig8File, "0"}}, 0);
        workspace->loadSettings(*store);
        QCOMPARE(bar()->currentIndex(), 0);
        QCOMPARE(workspace->mdiArea()->activeSubWindow()->widget(), bar()->pageAt(0));
    }

    void widthDecidesThePage_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("eightBit");
        QTest::newRow("BitNumber 8 in Register0") << dig8File << true;
        QTest::newRow("BitNumber 8 in Register1 only") << digFile << false;
        // A definition file that does not exist still opens a 32-bit page.
        QTest::newRow("missing file") << QString(REG_FIXTURES "/none.ini") << false;
    }

    void widthDecidesThePage()
    {
        QFETCH(QString, file);
        QFETCH(bool, eightBit);
        bar()->addPushButtonClicked(file);
        QCOMPARE(bool(qobject_cast<QRegWidget8 *>(bar()->pageAt(0))), eightBit);
        QCOMPARE(bool(qobject_cast<QRegWidget *>(bar()->pageAt(0))), !eightBit);
    }

    void mouseSignals()
    {
        bar()->addPushButtonClicked(anaFile);
        QList<QPoint> moved; // a spy cannot record a reference argument
        // The lambda stores each offset as it arrives.
        connect(bar(), &QTabBarPlus::mouseMovedWithLeftButtonPressed, this, [&](QPoint &offset) { moved << offset; });
        QSignalSpy rightClicked(bar(), &QTabBarPlus::mouseRightClicked);
        QSignalSpy emptyDoubleClicked(bar(), qOverload<>(&QTabBarPlus::mouseLeftButtonDoubleClicked));
        // With one tab of 120 px, x = 180 lies in the bar's empty area, where tabAt finds no tab.
        const QPoint empty(QTabBarPlus::tabWidth + 60, 16); // right of the add button
        QVERIFY(bar()->tabAt(empty) < 0);

        QTest::mousePress(bar(), Qt::LeftButton, {}, empty);
        // The move carries the left button held with 7, 3 of travel, and the signal reports that
        // offset from the press point.
        QMouseEvent move(QEvent::MouseMove, empty + QPoint(7, 3), bar()->mapToGlobal(empty + QPoint(7, 3)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar(), &move);
        QTest::mouseRelease(bar(), Qt::LeftButton, {}, empty + QPoint(7, 3));
        QCOMPARE(moved.count(), 1);
        QCOMPARE(moved.at(0), QPoint(7, 3));
        QMouseEvent later(QEvent::MouseMove, empty, bar()->mapToGlobal(empty), Qt::NoButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(bar(), &later);
        QCOMPARE(moved.count(), 1); // the release ended the drag

        // Only a right click on the empty area emits the signal, with the bar as its argument; a
        // right click on a tab does not.
        QTest::mouseClick(bar(), Qt::RightButton, {}, empty);
        QCOMPARE(rightClicked.count(), 1);
        QCOMPARE(rightClicked.at(0).at(0).value<QWidget *>(), static_cast<QWidget *>(bar()));
        QTest::mouseClick(bar(), Qt::RightButton, {}, bar()->tabRect(0).center());
        QCOMPARE(rightClicked.count(), 1);

        // A double click on the empty area emits the overload without arguments.
        QTest::mouseDClick(bar(), Qt::LeftButton, {}, empty);
        QCOMPARE(emptyDoubleClicked.count(), 1);
        QVERIFY(dialogs->textAnswers.isEmpty());
    }

    void closingTheBarClosesEveryTab()
    {
        bar()->addPushButtonClicked(anaFile);
        bar()->addPushButtonClicked(dig8File);
        QPointer<QWidget> first = bar()->pageAt(0);
        QCOMPARE(bar()->indexOfPage(bar()->pageAt(1)), 1);
        // An index past the last tab gives a null page.
        QCOMPARE(bar()->pageAt(5), nullptr);
        bar()->close();
        QCOMPARE(bar()->count(), 0);
        QVERIFY(first.isNull());
        // The sub-windows disappear only after events are processed, so the check polls for up to
        // ten seconds.
        QTRY_VERIFY_WITH_TIMEOUT(workspace->mdiArea()->subWindowList().isEmpty(), 10000);
    }

    void deviceChangeKeepsEveryTab()
    {
        bar()->addPushButtonClicked(anaFile);
        // The save happens before the second tab, the rename and the move. The device change must
        // keep the tabs as they are now, not as they were saved.
        workspace->saveSettings(*store);
        // Opened, renamed and moved after the last save.
        bar()->addPushButtonClicked(dig8File);
        regPage(1)->setCurrentRow(1);
        bar()->renameTabText(1, "late");
        bar()->QTabBar::moveTab(0, 1);
        bar()->setCurrentIndex(0);

        auto other = std::make_unique<QHID_USB_Class>();
        QVERIFY(other->open());
        workspace->setDevice(other.get(), *store);
        QCOMPARE(bar()->count(), 2);
        QCOMPARE(bar()->tabText(0), QStringLiteral("late"));
        QCOMPARE(bar()->tabToolTip(0), dig8File);
        QCOMPARE(bar()->tabToolTip(1), anaFile);
        QCOMPARE(regPage(0)->currentRow(), 1);
        QCOMPARE(bar()->currentIndex(), 0);
        for (int i = 0; i < 2; ++i)
            QCOMPARE(regPage(i)->device(), other.get());
        QCOMPARE(workspace->device(), other.get());

        // The new device really carries the page's accesses.
        auto *page = qobject_cast<QRegWidget8 *>(bar()->pageAt(0));
        // With the first link gone, only the new device can carry the read of register 0x21.
        link.reset();
        uint8_t value = 0;
        bench->chip().setReg8(2, 0x21, 0x77);
        QVERIFY(page->readReg(0x21, &value));
        QCOMPARE(value, uint8_t(0x77));
        // The workspace is destroyed while `other` still exists, because its pages hold a pointer
        // to it.
        workspace.reset();
    }
};

QTEST_MAIN(TestTabWidgetPlus)
#include "tst_tabwidgetplus.moc"
