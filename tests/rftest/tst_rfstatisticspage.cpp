// SPDX-License-Identifier: Apache-2.0
// The RF page's statistics of the continuous test: the panel and the plot
// while a test runs, the summary at Stop, the last curve kept until the next
// test, and the CSV and PNG files.
#include "support/RfPageFixture.h"
#include "rftest/PacketRateChart.h"
#include "rftest/PacketStatisticsPanel.h"

#include <QImage>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Checks the statistics the RF page keeps during a continuous test, using RfPageFixture's page and
// the simulated adapter's package generator, which streams numbered packets. A test starts a run
// with the Test button and waits with QTRY macros until the generator has sent its reports, the
// device queue is empty and a statistics row exists. It then presses Stop, which writes the
// summary line into the log. The panel and the chart are found by object name, and
// page->statistics() holds the rows and summary that both show and the CSV writes out. init
// answers modal boxes with a ModalDialogAnswerer, so their texts can be compared.
class TestRfStatisticsPage : public RfPageFixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void panelAndPlotWhileRunningAndSummaryAtStop();
    void lastCurveKeptUntilNextTest();
    void csvOfTheLastTest();
    void csvButtonWithoutStatistics();
    void plotAsPng();

private:
    PacketStatisticsPanel *panel() const { return child<PacketStatisticsPanel>("groupBox_statistics"); }
    PacketRateChart *chart() const { return child<PacketRateChart>("chartView_statistics"); }
    // Runs the listed numbers from Test to Stop, all of them read.
    void runTest(const std::vector<uint8_t> &numbers);
};

namespace {
// Returns 1..last with leaveOut removed, so countingTo(40, 7) gives 39 numbers: 1-6 and 8-40. The
// default 0 removes nothing, since counting starts at 1.
std::vector<uint8_t> countingTo(int last, int leaveOut = 0)
{
    std::vector<uint8_t> numbers;
    for (int n = 1; n <= last; ++n) {
        if (n != leaveOut)
            numbers.push_back(uint8_t(n));
    }
    return numbers;
}
} // namespace

void TestRfStatisticsPage::init()
{
    makePage();
    boxes = std::make_unique<ModalDialogAnswerer>();
    page->show();
}

void TestRfStatisticsPage::cleanup()
{
    removePage();
}

void TestRfStatisticsPage::runTest(const std::vector<uint8_t> &numbers)
{
    SimPackageGenerator &generator = rig->adapter().packageGenerator();
    // reportsSent keeps counting across runs, so the wait below is measured from this starting
    // value.
    const uint64_t before = generator.reportsSent();
    generator.setStream({2000, 1, 0, numbers});
    click("pushButton_continuous_test");
    QTRY_VERIFY_WITH_TIMEOUT(generator.reportsSent() >= before + numbers.size(), 20000);
    // Waits until the page has read every queued report, so the counts at Stop include all numbers
    // sent.
    QTRY_VERIFY_WITH_TIMEOUT(rig->adapterDevice->queuedInputReports() == 0, 10000);
    // The loop publishes every 100 ms, which may be after the last report.
    QTRY_VERIFY_WITH_TIMEOUT(!page->statistics().rows().isEmpty(), 10000);
    click("pushButton_continuous_stop");
}

void TestRfStatisticsPage::panelAndPlotWhileRunningAndSummaryAtStop()
{
    // Times(x10) 5: 50 packets expected; 40 come, number 7 lost.
    rig->adapter().packageGenerator().setStream({2000, 1, 0, countingTo(40, 7)});
    click("pushButton_continuous_test");
    // Expected is set at Start from Times(x10) 5, before any packet arrives, and the chart starts
    // empty.
    QCOMPARE(panel()->valueText("Expected"), QString("50"));
    QCOMPARE(chart()->pointCount(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(panel()->valueText("Received").toInt() >= 10 && chart()->pointCount() >= 2, 10000);
    // While running, Missing counts only the gap at 7, not the numbers still to come.
    QTRY_COMPARE_WITH_TIMEOUT(panel()->valueText("Missing"), QString("1"), 10000);
    // 39 reports: the 40 numbers less the one left out.
    QTRY_VERIFY_WITH_TIMEOUT(rig->adapter().packageGenerator().reportsSent() >= 39, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(rig->adapterDevice->queuedInputReports() == 0, 10000);
    click("pushButton_continuous_stop");

    // The summary just before the stop line; the numbers 41..50 never came.
    const QStringList lines = logLines();
    QCOMPARE(lines.last(), QString("Stop continuous transmission test."));
    // value() gives an empty string if there are fewer than two lines, so a short log fails the
    // startsWith check with its text shown.
    const QString summary = lines.value(lines.size() - 2);
    // Missing 11 is 50 expected less 39 received, and PER is 11/50 = 22.000%; only the prefix is
    // compared because Elapsed varies.
    QVERIFY2(summary.startsWith("Continuous test summary: Expected 50, Received 39, In order 39, Duplicated 0, "
                                "Out of order 0, Missing 11, PER 22.000%, Elapsed "),
             qPrintable(summary));
    QCOMPARE(lines.filter(QRegularExpression("^0x")).size(), 6); // 0x1..0x6: the log stops at the gap
    QCOMPARE(panel()->valueText("Missing"), QString("11"));
    QCOMPARE(panel()->valueText("PER"), QString("22.000%"));
    // The summary stays available after Stop.
    QVERIFY(page->statistics().hasSummary());
    QCOMPARE(page->statistics().summary().received, 39ull);
    // A normal run and stop raise no box.
    QVERIFY(boxes->texts.isEmpty());
}

void TestRfStatisticsPage::lastCurveKeptUntilNextTest()
{
    runTest(countingTo(30));
    const int points = chart()->pointCount();
    QVERIFY(points >= 1);
    // One chart point per statistics row.
    QCOMPARE(page->statistics().rows().size(), points);
    const QString received = panel()->valueText("Received");
    QCOMPARE(received, QString("30"));

    // The loop has ended and everything it sent is in: nothing changes any more.
    QVERIFY(!page->continuousTestRunning());
    // Delivers anything still queued for the page, so a late update would show up in the
    // comparisons below.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(chart()->pointCount(), points);
    QCOMPARE(panel()->valueText("Received"), received);

    // The next test starts from nothing.
    rig->adapter().packageGenerator().setStream({2000, 1, 0, countingTo(5)});
    click("pushButton_continuous_test");
    // Test clears the chart, the summary and the counters at once, before any packet of the new
    // run.
    QCOMPARE(chart()->pointCount(), 0);
    QVERIFY(!page->statistics().hasSummary());
    QCOMPARE(panel()->valueText("Received"), QString("0"));
    click("pushButton_continuous_stop");
}

void TestRfStatisticsPage::csvOfTheLastTest()
{
    // Numbers 1-30 without 12 give 29 received; with 50 expected, that is 21 missing and PER 21/50
    // = 42.000%.
    runTest(countingTo(30, 12));
    QTemporaryDir dir;
    const QString path = dir.filePath("stats.csv");
    QVERIFY(page->saveStatisticsCsv(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The file holds exactly what toCsv() returns.
    QCOMPARE(text, page->statistics().toCsv());

    // Lines end in CRLF, so splitting on '\n' leaves a '\r' at the end of each piece.
    const QList<QByteArray> lines = text.split('\n');
    QCOMPARE(lines.first(), QByteArray("time_s,received,missing,packets_per_s,per_percent\r"));
    const int rows = page->statistics().rows().size();
    QVERIFY(rows >= 1);
    // Each row: time rising, received and missing as counted then.
    double lastTime = -1;
    for (int i = 1; i <= rows; ++i) {
        // trimmed() drops the trailing '\r' before the cells are split.
        const QList<QByteArray> cells = lines[i].trimmed().split(',');
        QCOMPARE(cells.size(), 5);
        QVERIFY(cells[0].toDouble() > lastTime);
        lastTime = cells[0].toDouble();
        // No row can count more than the 29 numbers that came.
        QVERIFY(cells[1].toInt() <= 29);
    }
    // A blank line separates the time rows from the figure,value section.
    QCOMPARE(lines[rows + 1], QByteArray("\r"));
    QCOMPARE(lines[rows + 2], QByteArray("figure,value\r"));
    QVERIFY(text.contains("\r\nreceived,29\r\n"));
    QVERIFY(text.contains("\r\nmissing,21\r\n")); // 12, and 31..50 never sent
    QVERIFY(text.contains("\r\nper_percent,42.000\r\n"));
}

void TestRfStatisticsPage::csvButtonWithoutStatistics()
{
    // The button is enabled before any test; clicking it then answers with a box instead of
    // saving.
    QVERIFY(child<QToolButton>("toolButton_savecsv")->isEnabled());
    click("toolButton_savecsv");
    QCOMPARE(boxes->texts, QStringList{"No continuous test statistics yet."});
    QTemporaryDir dir;
    // A path inside a folder that does not exist makes the save return false.
    QVERIFY(!page->saveStatisticsCsv(dir.filePath("no-such-folder/stats.csv")));
}

void TestRfStatisticsPage::plotAsPng()
{
    runTest(countingTo(20));
    QTemporaryDir dir;
    const QString path = dir.filePath("plot.png");
    QVERIFY(page->saveChartPng(path));
    QImage image(path);
    QVERIFY(!image.isNull());
    // The PNG is in device pixels: the widget size times devicePixelRatioF.
    QCOMPARE(image.size(), chart()->size() * chart()->devicePixelRatioF());
}

QTEST_MAIN(TestRfStatisticsPage)
#include "tst_rfstatisticspage.moc"
