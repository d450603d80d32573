// SPDX-License-Identifier: Apache-2.0
// The main window's "Trace" action: a file chosen in the dialog receives the
// link's traffic until the action is triggered again; the status bar shows
// the recording; refusals are shown; a change to a link of another kind ends
// the recording.
#include "support/ModalDialogAnswerer.h"

#include "app/MainWindow.h"
#include "link/QHID_Basic_Class.h"
#include "sim/SimBench.h"
#include "trace/TsharkReader.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>

namespace {

// Fills in and accepts (or cancels) the trace file dialog once it shows.
class FileDialogAnswer : public QObject
{
public:
    explicit FileDialogAnswer(const QString &path) : path(path)
    {
        connect(&timer, &QTimer::timeout, this, [this] { answer(); });
        timer.start(10);
        waited.start();
    }
    bool answered = false;

private:
    void answer()
    {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || dialog->objectName() != "traceFileDialog")
            return;
        if (path.isEmpty()) {
            finish();
            dialog->reject();
            return;
        }
        // Typed as a user would: choosing the file through selectFile() sends
        // the dialog to another folder, which it reads in the background and
        // may then put its own suggestion back. Accept once the name is ours.
        if (auto *name = dialog->findChild<QLineEdit *>("fileNameEdit"))
            name->setText(path);
        else
            dialog->selectFile(path);
        if (dialog->selectedFiles() != QStringList{path}) {
            if (waited.elapsed() > 60000) // never took the name: fail instead of hanging
                dialog->reject();
            return;
        }
        finish();
        static_cast<QDialog *>(dialog)->accept(); // checks the name as a click on Save would
    }

    void finish()
    {
        answered = true;
        timer.stop();
    }

    QString path;
    QTimer timer;
    QElapsedTimer waited;
};

} // namespace

class TestTraceControl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void recordsTheLinkWhileOn();
    void cancelledDialogRecordsNothing();
    void unwritableFileIsRefused();
    void changeToUartEndsHidTrace();
    void fullDiskStopsTraceNotLink();

private:
    void triggerTrace(const QString &path);
    QAction *traceAction() const { return window->findChild<QAction *>("actionTrace"); }
    QLabel *traceLabel() const { return window->findChild<QLabel *>("traceLabel"); }

    QTemporaryDir dir;
    std::unique_ptr<SimBench> bench;
    SimHidDevice *bridge = nullptr;
    std::unique_ptr<MainWindow> window;
};

void TestTraceControl::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestTraceControl::init()
{
    QDir(QFileInfo(MainWindow::settingsFilePath()).absolutePath()).removeRecursively();
    bench = std::make_unique<SimBench>();
    bridge = bench->plugBridge();
    window = std::make_unique<MainWindow>();
    window->show();
    QVERIFY(window->currentDevice()->isOpen());
    QVERIFY(traceAction());
    QVERIFY(traceLabel());
}

void TestTraceControl::cleanup()
{
    window.reset();
    bench.reset();
}

void TestTraceControl::triggerTrace(const QString &path)
{
    FileDialogAnswer answer(path);
    traceAction()->trigger();
    QVERIFY(answer.answered);
}

void TestTraceControl::recordsTheLinkWhileOn()
{
    QVERIFY(!traceLabel()->isVisible());
    const QString path = dir.filePath("window.pcap");
    bridge->clearTraffic();
    triggerTrace(path);
    QVERIFY(traceAction()->isChecked());
    QVERIFY(traceLabel()->isVisible());
    QCOMPARE(traceLabel()->text(), QString("Trace: window.pcap"));

    uint8_t value = 0;
    QVERIFY(window->currentDevice()->readReg8(1, 0x10, &value));
    const size_t transfers = bridge->traffic().size();
    QCOMPARE(transfers, size_t(2));

    traceAction()->trigger(); // stops; no dialog
    QVERIFY(!traceAction()->isChecked());
    QVERIFY(!traceLabel()->isVisible());
    QVERIFY(window->currentDevice()->readReg8(1, 0x10, &value)); // not recorded any more

    QVector<UsbPacketRow> rows;
    QString problem;
    QVERIFY2(TsharkReader::usbPackets(path, &rows, &problem), qPrintable(problem));
    QCOMPARE(size_t(rows.size()), transfers);
}

void TestTraceControl::cancelledDialogRecordsNothing()
{
    const QStringList before = QDir(dir.path()).entryList(QDir::Files);
    triggerTrace(QString());
    QVERIFY(!traceAction()->isChecked());
    QVERIFY(!traceLabel()->isVisible());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), before);
}

void TestTraceControl::unwritableFileIsRefused()
{
    if (!QFile::exists("/dev/full"))
        QSKIP("no /dev/full on this system");
    // A file name that leads to a full disk.
    const QString path = dir.filePath("full-disk.pcap");
    QVERIFY(QFile::link("/dev/full", path));
    // Yes to "replace the existing file?", then the refusal.
    ModalDialogAnswerer boxes(QMessageBox::Yes);
    triggerTrace(path);
    QTRY_VERIFY_WITH_TIMEOUT(!boxes.texts.isEmpty() && boxes.texts.last().startsWith("Trace not started: "),
                             ModalDialogAnswerer::DialogAppearTimeoutMs);
    QVERIFY2(boxes.texts.last().contains("No space left on device"), qPrintable(boxes.texts.last()));
    QCOMPARE(boxes.titles.last(), QString("warning"));
    QVERIFY(!traceAction()->isChecked());
    QVERIFY(!traceLabel()->isVisible());
}

void TestTraceControl::changeToUartEndsHidTrace()
{
    triggerTrace(dir.filePath("spi.pcap"));
    QVERIFY(traceLabel()->isVisible());
    // Still a HID link: the same trace goes on.
    window->findChild<QAction *>("actionUSB_U")->trigger();
    QVERIFY(traceLabel()->isVisible());
    ModalDialogAnswerer boxes; // the UART port may be missing
    window->findChild<QAction *>("actionUART_A")->trigger();
    QVERIFY(!traceAction()->isChecked());
    QVERIFY(!traceLabel()->isVisible());
    QVERIFY(QFileInfo(dir.filePath("spi.pcap")).size() > 24);
}

void TestTraceControl::fullDiskStopsTraceNotLink()
{
    const QString path = dir.filePath("full.pcap");
    triggerTrace(path);
    QVERIFY(traceLabel()->isVisible());
    ModalDialogAnswerer boxes;
    uint8_t value = 0;
    QVERIFY(window->currentDevice()->readReg8(1, 0x10, &value)); // two packets that fit
    {
        // The file may grow by one more packet only: the disk is as good as full.
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit limited = saved;
        limited.rlim_cur = rlim_t(QFileInfo(path).size() + 100);
        auto previous = std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &limited);
        for (int i = 0; i < 3; ++i)
            QVERIFY(window->currentDevice()->readReg8(1, 0x10, &value));
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
    }
    QTRY_COMPARE_WITH_TIMEOUT(boxes.texts.size(), 1, ModalDialogAnswerer::DialogAppearTimeoutMs);
    QVERIFY2(boxes.texts.first().startsWith("Trace stopped: ") && boxes.texts.first().contains("full.pcap"),
             qPrintable(boxes.texts.first()));
    QVERIFY(!traceAction()->isChecked());
    QVERIFY(!traceLabel()->isVisible());
    QVERIFY(window->currentDevice()->readReg8(1, 0x10, &value)); // the link goes on

    QVector<UsbPacketRow> rows;
    QString problem;
    TsharkReader::usbPackets(path, &rows, &problem);
    QVERIFY2(rows.size() >= 2, qPrintable(problem));
}

QTEST_MAIN(TestTraceControl)
#include "tst_tracecontrol.moc"
