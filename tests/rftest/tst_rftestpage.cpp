// SPDX-License-Identifier: Apache-2.0
// RF test page with real widgets against the simulated USB adapter: the
// form, the Update flow, settings, the log, the continuous test from Start
// to Stop (and to the page's end), and the KMOD and BER buttons.
#include "support/RfPageFixture.h"
#include "support/FileSizeLimit.h"
#include "widgets/QImgPushButton.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Exercises the RF test page built by RfPageFixture with real widgets. Buttons are found by object
// name and clicked, and the results are read back from the log, the answered boxes and the reports
// the simulated adapter received. init makes a fresh page and a ModalDialogAnswerer that records
// each box's text and title, and cleanup removes the page, so no state carries from one test to
// the next. Faults come from the rig: closing the link, setting its busy flag, unplugging the
// adapter, or having the adapter refuse a command code. The continuous tests check that Start
// sends one command and starts a worker thread, and that only a successful Stop ends that thread
// and frees the link.
class TestRfTestPage : public RfPageFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void formDefaults();
    void validatorsAndWidths();
    void metaObjectOrder();
    void exclusivePairs();

    void update_data();
    void update();
    void updateRefusedWhenBusy();

    void settingsMissingGroupKeepsDefaults();
    void settingsLoadAndSave();

    void logLineFormat();
    void saveLog();
    void saveEmptyLogAndCancel();
    void saveLogOnAFullDiskKeepsTheOldFile();

    void continuousStartBytes_data();
    void continuousStartBytes();
    void continuousLengthAndConnectionChecks_data();
    void continuousLengthAndConnectionChecks();
    void continuousRunLogsNumbersAndStops();
    void continuousStopFailureKeepsRunning();
    void continuousStopWithoutConnection();
    void continuousStartWhileThreadRuns();
    void pageDestroyedWhileTestRuns();

    void kmodButton();
    void berButton();

private:
    bool actionButtonsEnabled(bool enabled) const;
};

void TestRfTestPage::init()
{
    makePage();
    boxes = std::make_unique<ModalDialogAnswerer>();
}

void TestRfTestPage::cleanup()
{
    removePage();
}

// True when every action button's enabled state equals enabled, and also true for an empty list.
// Stop is not among these buttons: it is disabled while they are enabled, so it is checked on its
// own.
bool TestRfTestPage::actionButtonsEnabled(bool enabled) const
{
    for (QPushButton *button : actionButtons()) {
        if (button->isEnabled() != enabled)
            return false;
    }
    return true;
}

void TestRfTestPage::formDefaults()
{
    // Fixed size, font and group titles of the form as built.
    QCOMPARE(page->size(), QSize(791, 451));
    QCOMPARE(page->font().pointSize(), 10);
    QCOMPARE(child<QGroupBox>("groupBox_2")->title(), QString("Basic Parameters"));
    QCOMPARE(child<QGroupBox>("groupBox_3")->title(), QString("Continuous Transmission"));
    QCOMPARE(child<QGroupBox>("groupBox")->title(), QString("Other Test"));

    // Default texts of the line edits, which the update and settings tests rely on.
    const QList<QPair<const char *, QString>> edits = {{"lineEdit_channel", "23"},
                                                       {"lineEdit_power", "5"},
                                                       {"lineEdit_arc", "10"},
                                                       {"lineEdit_ard", "10"},
                                                       {"lineEdit_continuous_delay", "5"},
                                                       {"lineEdit_continuous_writepipe", "3"},
                                                       {"lineEdit_continuous_times", "5"},
                                                       {"lineEdit_continuous_length", "20"}};
    for (const auto &edit : edits)
        QCOMPARE(child<QLineEdit>(edit.first)->text(), edit.second);
    auto *rate = child<QComboBox>("comboBox_dataRate");
    QCOMPARE(rate->count(), 2);
    QCOMPARE(rate->itemText(0), QString("1M"));
    QCOMPARE(rate->itemText(1), QString("2M"));
    QCOMPARE(rate->currentText(), QString("1M"));

    const QList<QPair<const char *, QString>> checks = {{"radioButton_continuous_txpayload", "W_Tx_Payload"},
                                                        {"radioButton_continuous_txnoack", "W_Tx_No_ACK"},
                                                        {"radioButton_continuous_send", "Send"},
                                                        {"radioButton_continuous_recv", "Recv"},
                                                        {"checkBox_continuous_multipipe", "MultiPipe"},
                                                        {"checkBox_continuous_dynamiclen", "DynamicLen"},
                                                        {"checkBox_continuous_ackpayload", "W_ACK_Payload"},
                                                        {"checkBox_continuous_support256", "Support256"}};
    for (const auto &check : checks) {
        auto *button = child<QAbstractButton>(check.first);
        QCOMPARE(button->text(), check.second);
        // Only W_Tx_Payload and Send start checked, one in each exclusive pair.
        const bool checkedByDefault = check.second == "W_Tx_Payload" || check.second == "Send";
        QCOMPARE(button->isChecked(), checkedByDefault);
    }

    const QList<QPair<const char *, QString>> buttons = {
        {"pushButton_updatePara", "Update"},    {"pushButton_continuous_test", "Test"},
        {"pushButton_continuous_stop", "Stop"}, {"pushButton_kmod_250k", "KMOD 250K"},
        {"pushButton_kmod_2m", "KMOD 2M"},      {"pushButton_kmod_1m", "KMOD 1M"},
        {"pushButton_berTest", "BerTest"}};
    for (const auto &button : buttons)
        QCOMPARE(child<QPushButton>(button.first)->text(), button.second);
    QVERIFY(actionButtonsEnabled(true));
    QVERIFY(!child<QPushButton>("pushButton_continuous_stop")->isEnabled());

    QStringList labels;
    for (QLabel *label : page->findChildren<QLabel *>())
        labels << label->text();
    for (const char *text : {"Channel(0-127)", "DataRate", "Power(0-7)", "ARC(0-15)", "ARD(0-15)", "Delay(ms)",
                             "WritePipe", "Times(x10)", "Length"})
        QVERIFY2(labels.contains(text), text);

    auto *log = child<QPlainTextEdit>("plainTextEdit_log");
    QVERIFY(log->isReadOnly());
    // 0 means QPlainTextEdit sets no block limit, so no log line is dropped.
    QCOMPARE(log->maximumBlockCount(), 0);
    for (const char *name : {"pushButton_savelog", "pushButton_clearlog"}) {
        auto *button = child<QImgPushButton>(name);
        QVERIFY(button->text().isEmpty());
        // Save and clear are image buttons: no text, and a sprite frame width above 0.
        QVERIFY(button->spriteFrameWidth() > 0);
        QVERIFY(button->isEnabled());
    }
}

void TestRfTestPage::validatorsAndWidths()
{
    // Each edit has its own regular expression, and every pattern limits the count of digits.
    const QList<QPair<const char *, QString>> patterns = {{"lineEdit_channel", "[0-9]{3}"},
                                                          {"lineEdit_power", "[0-9]{2}"},
                                                          {"lineEdit_arc", "[0-9]{2}"},
                                                          {"lineEdit_ard", "[0-9]{2}"},
                                                          {"lineEdit_continuous_delay", "[0-9]{3}"},
                                                          {"lineEdit_continuous_writepipe", "[0-5]{1}"},
                                                          {"lineEdit_continuous_times", "[0-9]{3}"},
                                                          {"lineEdit_continuous_length", "[0-9]{3}"}};
    for (const auto &entry : patterns) {
        auto *edit = child<QLineEdit>(entry.first);
        auto *validator = qobject_cast<const QRegularExpressionValidator *>(edit->validator());
        QVERIFY2(validator, entry.first);
        QCOMPARE(validator->regularExpression().pattern(), entry.second);
        QVERIFY(edit->maximumWidth() <= 65);
    }
    QVERIFY(child<QPushButton>("pushButton_updatePara")->maximumWidth() <= 80);

    // Typing goes through the validators.
    auto *channel = child<QLineEdit>("lineEdit_channel");
    channel->clear();
    // "1" and "2" pass, "a" and "-" are rejected, "3" completes three digits, and "4" and "5"
    // would make a fourth, so the text ends as 123.
    QTest::keyClicks(channel, "12a-345");
    QCOMPARE(channel->text(), QString("123"));
    auto *pipe = child<QLineEdit>("lineEdit_continuous_writepipe");
    pipe->clear();
    // [0-5]{1} rejects "6" and takes "4".
    QTest::keyClicks(pipe, "64");
    QCOMPARE(pipe->text(), QString("4"));
}

void TestRfTestPage::metaObjectOrder()
{
    const QMetaObject *meta = page->metaObject();
    QStringList methods;
    // Starts at methodOffset so only the page's own methods are listed, not those of its base
    // classes.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
        methods << QString::fromLatin1(meta->method(i).methodSignature());
    // The page's own methods in metaobject order; the first, startReceiveBurst, must be a signal,
    // as the next check shows.
    QCOMPARE(methods, (QStringList{"startReceiveBurst()", "printUiLog(QString)", "on_pushButton_berTest_clicked()",
                                   "on_pushButton_updatePara_clicked()", "on_pushButton_continuous_test_clicked()",
                                   "on_pushButton_continuous_stop_clicked()", "on_pushButton_kmod_2m_clicked()",
                                   "on_pushButton_kmod_1m_clicked()", "on_pushButton_kmod_250k_clicked()",
                                   "on_pushButton_savelog_clicked()", "on_pushButton_clearlog_clicked()"}));
    QCOMPARE(meta->method(meta->methodOffset()).methodType(), QMetaMethod::Signal);
}

void TestRfTestPage::exclusivePairs()
{
    auto *payload = child<QRadioButton>("radioButton_continuous_txpayload");
    auto *noAck = child<QRadioButton>("radioButton_continuous_txnoack");
    auto *send = child<QRadioButton>("radioButton_continuous_send");
    auto *recv = child<QRadioButton>("radioButton_continuous_recv");
    // The two pairs are separate exclusive groups of two buttons.
    QVERIFY(payload->group() && payload->group() == noAck->group() && payload->group()->exclusive());
    QVERIFY(send->group() && send->group() == recv->group() && send->group() != payload->group());
    QCOMPARE(payload->group()->buttons().size(), 2);
    // Checking no-ACK unchecks payload in its own group only.
    noAck->click();
    QVERIFY(!payload->isChecked());
    QVERIFY(send->isChecked()); // the other pair is not touched
}

void TestRfTestPage::update_data()
{
    QTest::addColumn<bool>("open");
    QTest::addColumn<QStringList>("fields"); // channel, power, ARC, ARD
    QTest::addColumn<int>("rateIndex");
    QTest::addColumn<int>("refusedCommand");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("reportsSent");

    // The defaults make 6 reports: 1 for channel, 2 for power, and 1 each for ARC, ARD and data
    // rate; each step logs one line.
    QTest::newRow("defaults") << true << QStringList{"23", "5", "10", "10"} << 0 << 0 << QStringList()
                              << QStringList{"Set channel:23 OK.", "Set output power:5 OK.", "Set ARC:10 OK.",
                                             "Set ARD:10 OK.", "Set 1M OK."}
                              << 6;
    // Empty fields read as 0, and rate index 1 is 2M.
    QTest::newRow("empty fields are 0, 2M")
        << true << QStringList{"", "", "", ""} << 1 << 0 << QStringList()
        << QStringList{"Set channel:0 OK.", "Set output power:0 OK.", "Set ARC:0 OK.", "Set ARD:0 OK.", "Set 2M OK."}
        << 6;
    QTest::newRow("limits pass") << true << QStringList{"127", "7", "15", "15"} << 0 << 0 << QStringList()
                                 << QStringList{"Set channel:127 OK.", "Set output power:7 OK.", "Set ARC:15 OK.",
                                                "Set ARD:15 OK.", "Set 1M OK."}
                                 << 6;
    QTest::newRow("channel 128") << true << QStringList{"128", "5", "10", "10"} << 0 << 0
                                 << QStringList{"Channel must be 0-127."} << QStringList() << 0;
    QTest::newRow("power 8") << true << QStringList{"1", "8", "10", "10"} << 0 << 0
                             << QStringList{"Output power must be 0-7."} << QStringList() << 0;
    QTest::newRow("ARC 16") << true << QStringList{"1", "1", "16", "10"} << 0 << 0 << QStringList{"ARC must be 0-15."}
                            << QStringList() << 0;
    QTest::newRow("ARD 16") << true << QStringList{"1", "1", "1", "16"} << 0 << 0 << QStringList{"ARD must be 0-15."}
                            << QStringList() << 0;
    // With the link closed, the connection check comes first, so out-of-range values raise no
    // range box. Its box is titled LM_RF, while range boxes are titled warning.
    QTest::newRow("not connected comes before range")
        << false << QStringList{"999", "99", "99", "99"} << 0 << 0 << QStringList{"Device not connected,Please check."}
        << QStringList() << 0;
    // 0xFA carries power, ARC and ARD; power is the first step to use it, so the update stops
    // after channel's one report.
    QTest::newRow("ARC refused") << true << QStringList{"23", "5", "10", "10"} << 0 << 0xFA << QStringList()
                                 << QStringList{"Set channel:23 OK.", "Set output power fail."} << 1;
}

void TestRfTestPage::update()
{
    QFETCH(bool, open);
    QFETCH(QStringList, fields);
    QFETCH(int, rateIndex);
    QFETCH(int, refusedCommand);
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, lines);
    QFETCH(int, reportsSent);

    // Closed before the click, so Update sees no connection.
    if (!open)
        rig->link->close();
    if (refusedCommand)
        rig->adapter().refuseCommand(uint8_t(refusedCommand));
    const char *names[] = {"lineEdit_channel", "lineEdit_power", "lineEdit_arc", "lineEdit_ard"};
    for (int i = 0; i < 4; ++i)
        child<QLineEdit>(names[i])->setText(fields[i]);
    child<QComboBox>("comboBox_dataRate")->setCurrentIndex(rateIndex);

    click("pushButton_updatePara");

    // this->boxes is the answerer; the boxes fetched above are the expected texts and shadow the
    // member.
    QCOMPARE(this->boxes->texts, boxes);
    // What a box said stays in the log after the box is gone.
    QCOMPARE(logLines(), boxes + lines);
    QCOMPARE(int(rig->adapterDevice->sentReports().size()), reportsSent);
    // Whatever the outcome, Update leaves the buttons enabled and the link not busy.
    QVERIFY(actionButtonsEnabled(true));
    QVERIFY(!rig->link->isBusy());
    if (!boxes.isEmpty())
        QCOMPARE(this->boxes->titles.first(), QString(open ? "warning" : "LM_RF"));
}

void TestRfTestPage::updateRefusedWhenBusy()
{
    // The busy flag is set by the rig, not by the page, so the page must leave it alone.
    rig->link->setBusy(true);
    click("pushButton_updatePara");
    QCOMPARE(boxes->texts, QStringList{"Device busy,Please wait."});
    QCOMPARE(boxes->titles, QStringList{"warning"});
    QVERIFY(rig->adapterDevice->sentReports().empty());
    QVERIFY(rig->link->isBusy()); // someone else's busy flag stays
}

void TestRfTestPage::settingsMissingGroupKeepsDefaults()
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath("s.ini"), QSettings::IniFormat);
    // A key outside the RF_SETTINGS group is not read, so the channel keeps its default 23.
    settings.setValue("OTHER/channel", "99");
    page->loadSettings(&settings);
    QCOMPARE(child<QLineEdit>("lineEdit_channel")->text(), QString("23"));
    QVERIFY(child<QRadioButton>("radioButton_continuous_txpayload")->isChecked());
}

void TestRfTestPage::settingsLoadAndSave()
{
    QTemporaryDir dir;
    {
        QSettings settings(dir.filePath("s.ini"), QSettings::IniFormat);
        settings.beginGroup("RF_SETTINGS");
        settings.setValue("channel", "120");
        settings.setValue("data rate", "2M");
        settings.setValue("continuous tx payload", false); // cannot uncheck the checked one
        settings.setValue("continuous recv", true);        // moves the check
        settings.setValue("continuous support 256", true);
        // A length of 250 is stored as text; loading does not apply the 32-byte limit.
        settings.setValue("continuous length", "250");
        settings.endGroup();
        page->loadSettings(&settings);
    }
    QCOMPARE(child<QLineEdit>("lineEdit_channel")->text(), QString("120"));
    QCOMPARE(child<QComboBox>("comboBox_dataRate")->currentText(), QString("2M"));
    QVERIFY(child<QRadioButton>("radioButton_continuous_txpayload")->isChecked());
    QVERIFY(child<QRadioButton>("radioButton_continuous_recv")->isChecked());
    QVERIFY(!child<QRadioButton>("radioButton_continuous_send")->isChecked());
    QVERIFY(child<QCheckBox>("checkBox_continuous_support256")->isChecked());
    // Keys missing from the file leave their fields at the defaults, so power stays 5.
    QCOMPARE(child<QLineEdit>("lineEdit_power")->text(), QString("5"));

    QSettings saved(dir.filePath("saved.ini"), QSettings::IniFormat);
    page->saveSettings(&saved);
    saved.beginGroup("RF_SETTINGS");
    // Save writes 17 keys in RF_SETTINGS, including ones never loaded, such as write pipe and
    // multi pipe, with their current values.
    QCOMPARE(saved.childKeys().size(), 17);
    QCOMPARE(saved.value("channel").toString(), QString("120"));
    QCOMPARE(saved.value("data rate").toString(), QString("2M"));
    QCOMPARE(saved.value("continuous recv").toBool(), true);
    QCOMPARE(saved.value("continuous send").toBool(), false);
    QCOMPARE(saved.value("continuous length").toString(), QString("250"));
    QCOMPARE(saved.value("continuous write pipe").toString(), QString("3"));
    QCOMPARE(saved.value("continuous multi pipe").toBool(), false);

    // A stored rate the combo box does not know changes nothing.
    saved.setValue("data rate", "250K");
    saved.endGroup();
    // Back to 1M first, so a change made by the unknown rate would show.
    child<QComboBox>("comboBox_dataRate")->setCurrentIndex(0);
    page->loadSettings(&saved);
    QCOMPARE(child<QComboBox>("comboBox_dataRate")->currentText(), QString("1M"));
}

void TestRfTestPage::logLineFormat()
{
    page->printUiLog("first");
    page->printUiLog("second");
    const QString text = child<QPlainTextEdit>("plainTextEdit_log")->toPlainText();
    // Each line is the time as [hh:mm:ss.zzz] directly followed by the text, and every line ends
    // in a newline.
    QVERIFY2(
        QRegularExpression("^\\[\\d\\d:\\d\\d:\\d\\d\\.\\d{3}\\]first\\n\\[\\d\\d:\\d\\d:\\d\\d\\.\\d{3}\\]second\\n$")
            .match(text)
            .hasMatch(),
        qPrintable(text));
    // Clear empties the log completely.
    click("pushButton_clearlog");
    QVERIFY(child<QPlainTextEdit>("plainTextEdit_log")->toPlainText().isEmpty());
}

void TestRfTestPage::saveLog()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("rf.txt");
    page->printUiLog("one");
    page->printUiLog("two");
    const QString text = child<QPlainTextEdit>("plainTextEdit_log")->toPlainText();
    QVERIFY(page->saveLogFile(path));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    // The log text ends in a newline, so the split gives the two lines and an empty third.
    const QStringList lines = text.split('\n');
    // Saved as local 8-bit text, each line ending in CRLF, with one more CRLF at the end.
    QCOMPARE(saved, (lines[0] + "\r\n" + lines[1] + "\r\n\r\n").toLocal8Bit());
    QVERIFY(boxes->texts.isEmpty());
}

void TestRfTestPage::saveEmptyLogAndCancel()
{
    // An empty log stops the save with a box titled like the save action.
    click("pushButton_savelog");
    QCOMPARE(boxes->texts, QStringList{"Received buffer is empty."});
    QCOMPARE(boxes->titles, QStringList{"Save Received Buffer As File"});

    // Saving into a folder that does not exist returns false.
    QVERIFY(!page->saveLogFile(QDir::current().filePath("no-such-folder/rf.txt")));
}

// A log that cannot be written whole leaves the old file as it was.
void TestRfTestPage::saveLogOnAFullDiskKeepsTheOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("rf.txt");
    QFile old(path);
    // The old file is written first; 9 is the length of "old log\r\n".
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old log\r\n") == 9);
    old.close();
    // 200 characters are more than the 64-byte limit set below allows.
    page->printUiLog(QString(200, 'x'));
    QString failure;
    {
        SKIP_WITHOUT_FILE_SIZE_LIMIT();
        // The limit holds only to the end of this block, so reading the old file below is not
        // limited.
        const FileSizeLimit limit(64);
        QVERIFY(!page->saveLogFile(path, &failure));
    }
    // The failure text names the path, followed by the system's error text.
    QVERIFY2(failure.startsWith(path + ": File too large"), qPrintable(failure));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("old log\r\n"));
    // Only rf.txt remains, hidden files included, so no partial or temporary file is left beside
    // it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"rf.txt"});
}

void TestRfTestPage::continuousStartBytes_data()
{
    QTest::addColumn<QStringList>("checked"); // object names to click before the start
    QTest::addColumn<QString>("writePipe");
    QTest::addColumn<QString>("delay");
    QTest::addColumn<int>("cmd");
    QTest::addColumn<QByteArray>("bytes");

    // Data byte 4 is the length, 0x14 = 20 by default, as continuousLengthAndConnectionChecks
    // confirms.
    QTest::newRow("defaults") << QStringList() << "3"
                              << "5" << 0xC1 << hex("f1ffa060140505");
    // With these options the start goes out as 0xC2 instead of 0xC1.
    QTest::newRow("no ACK, receive, ACK payload, dynamic length")
        << QStringList{"radioButton_continuous_txnoack", "radioButton_continuous_recv",
                       "checkBox_continuous_ackpayload", "checkBox_continuous_dynamiclen"}
        << "0"
        << "5" << 0xC2 << hex("f1ffb005140505");
    // Only the sixth data byte differs from the defaults: 0x2c, the low eight bits of 300 (0x12c).
    QTest::newRow("delay 300") << QStringList() << "3"
                               << "300" << 0xC1 << hex("f1ffa060142c05");
}

void TestRfTestPage::continuousStartBytes()
{
    QFETCH(QStringList, checked);
    QFETCH(QString, writePipe);
    QFETCH(QString, delay);
    QFETCH(int, cmd);
    QFETCH(QByteArray, bytes);

    for (const QString &name : checked)
        child<QAbstractButton>(qPrintable(name))->click();
    child<QLineEdit>("lineEdit_continuous_writepipe")->setText(writePipe);
    child<QLineEdit>("lineEdit_continuous_delay")->setText(delay);
    click("pushButton_continuous_test");

    const QList<QByteArray> sent = rig->sentCommands(uint8_t(cmd));
    QCOMPARE(sent.size(), 1);
    QCOMPARE(RfTestBench::commandData(sent[0]), bytes);
    QCOMPARE(logLines().value(0), QString("Start continuous transmission test."));
    // After a successful start the worker thread runs, the link is busy, and only Stop is enabled.
    QVERIFY(testThread()->isRunning());
    QVERIFY(rig->link->isBusy());
    QVERIFY(actionButtonsEnabled(false));
    QVERIFY(child<QPushButton>("pushButton_continuous_stop")->isEnabled());
}

void TestRfTestPage::continuousLengthAndConnectionChecks_data()
{
    QTest::addColumn<bool>("open");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<bool>("support256");
    QTest::addColumn<QString>("length");
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("starts");

    // 32 is the largest length allowed without Support256.
    QTest::newRow("32") << true << false << false << "32" << QString() << true;
    QTest::newRow("33") << true << false << false << "33"
                        << "Max length is 32" << false;
    // With Support256 checked, 256 is allowed and goes out in one byte, so it wraps to 0.
    QTest::newRow("256 with support, sent as 0") << true << false << true << "256" << QString() << true;
    QTest::newRow("257 with support") << true << false << true << "257"
                                      << "Max length is 256" << false;
    // Checks run in the order connection, length, busy, and the first check that fails gives the
    // only box; so 99 on a busy link is refused for length.
    QTest::newRow("not connected first") << false << false << false << "999"
                                         << "Device not connected,Please check." << false;
    QTest::newRow("length before busy") << true << true << false << "99"
                                        << "Max length is 32" << false;
    QTest::newRow("busy") << true << true << false << "20"
                          << "Device busy,Please wait." << false;
}

void TestRfTestPage::continuousLengthAndConnectionChecks()
{
    QFETCH(bool, open);
    QFETCH(bool, busy);
    QFETCH(bool, support256);
    QFETCH(QString, length);
    QFETCH(QString, box);
    QFETCH(bool, starts);

    if (!open)
        rig->link->close();
    // Set in every row, so rows without busy also clear the flag.
    rig->link->setBusy(busy);
    child<QCheckBox>("checkBox_continuous_support256")->setChecked(support256);
    child<QLineEdit>("lineEdit_continuous_length")->setText(length);
    click("pushButton_continuous_test");

    QCOMPARE(boxes->texts, box.isEmpty() ? QStringList() : QStringList{box});
    QCOMPARE(testThread()->isRunning(), starts);
    QCOMPARE(rig->sentCommands(0xC1).size(), starts ? 1 : 0);
    if (starts)
        QCOMPARE(uint8_t(RfTestBench::commandData(rig->sentCommands(0xC1)[0]).at(4)), uint8_t(length.toInt()));
}

void TestRfTestPage::continuousRunLogsNumbersAndStops()
{
    // The duplicate 1 adds no line, and the log shows 0x1, 0x2, 0x3 even though 4 arrived before
    // 3.
    rig->adapter().packageGenerator().setStream({1000, 1, 0, {1, 1, 2, 4, 3}});
    click("pushButton_continuous_test");
    QTRY_COMPARE_WITH_TIMEOUT(logLines(), (QStringList{"Start continuous transmission test.", "0x1", "0x2", "0x3"}),
                              10000);

    click("pushButton_continuous_stop");
    // Stop returns once the receive loop has ended and its thread with it.
    QVERIFY(!testThread()->isRunning());
    QCOMPARE(logLines().last(), QString("Stop continuous transmission test."));
    // Stop sends 0xC3 with the single data byte ff.
    QCOMPARE(RfTestBench::commandData(rig->sentCommands(0xC3).value(0)), hex("ff"));
    // Stop also halts the simulated generator.
    QVERIFY(!rig->adapter().packageGenerator().isRunning());
    QVERIFY(actionButtonsEnabled(true));
    QVERIFY(!child<QPushButton>("pushButton_continuous_stop")->isEnabled());
    QVERIFY(!rig->link->isBusy());

    // A second test gets a new worker that counts from 1 again.
    rig->adapter().packageGenerator().setStream({1000, 1, 0, {1, 2}});
    // Clears the log so the new run's lines are compared from the start.
    click("pushButton_clearlog");
    click("pushButton_continuous_test");
    QTRY_COMPARE_WITH_TIMEOUT(logLines(), (QStringList{"Start continuous transmission test.", "0x1", "0x2"}), 10000);
    click("pushButton_continuous_stop");
    QVERIFY(!testThread()->isRunning());
}

void TestRfTestPage::continuousStopFailureKeepsRunning()
{
    rig->adapter().packageGenerator().setStream({1000, 1, 0, {}});
    click("pushButton_continuous_test");
    QTRY_VERIFY_WITH_TIMEOUT(logLines().size() >= 3, 10000);
    // Refused only now, after the start has gone through.
    rig->adapter().refuseCommand(0xC3);

    click("pushButton_continuous_stop");
    // A failed stop leaves everything as it was during the run: the thread, the busy flag and the
    // button states.
    QCOMPARE(logLines().last(), QString("Stop test fail."));
    QVERIFY(testThread()->isRunning());
    QVERIFY(rig->link->isBusy());
    QVERIFY(child<QPushButton>("pushButton_continuous_stop")->isEnabled());
    QVERIFY(actionButtonsEnabled(false));
    // Still counting.
    const int before = logLines().size();
    QTRY_VERIFY_WITH_TIMEOUT(logLines().size() > before + 2, 10000);

    // clearFaults lets the next stop command through, and that stop ends the thread and frees the
    // link.
    rig->adapter().clearFaults();
    click("pushButton_continuous_stop");
    QVERIFY(!testThread()->isRunning());
    QVERIFY(!rig->link->isBusy());
}

void TestRfTestPage::continuousStopWithoutConnection()
{
    click("pushButton_continuous_test");
    QVERIFY(testThread()->isRunning());
    rig->link->close();
    click("pushButton_continuous_stop");
    // Stop with the link closed shows this box, and both the worker and the generator keep
    // running.
    QCOMPARE(boxes->texts, QStringList{"USB port not open."});
    QCOMPARE(boxes->titles, QStringList{"LM_RF"});
    QVERIFY(testThread()->isRunning());
    QVERIFY(rig->adapter().packageGenerator().isRunning());
}

// Only reachable when someone clears the busy flag under a running test:
// the start command goes out, then the page refuses and falls back to idle.
void TestRfTestPage::continuousStartWhileThreadRuns()
{
    click("pushButton_continuous_test");
    QVERIFY(testThread()->isRunning());
    rig->link->setBusy(false);
    // The Test button is disabled while a test runs, so the slot is invoked by name instead.
    QVERIFY(QMetaObject::invokeMethod(page.get(), "on_pushButton_continuous_test_clicked"));

    QCOMPARE(boxes->texts, QStringList{"Thread is running,Please wait."});
    QCOMPARE(logLines().last(), QString("Start test fail."));
    // Two 0xC1 commands: the second start goes out before the page refuses because the thread is
    // running.
    QCOMPARE(rig->sentCommands(0xC1).size(), 2);
    QVERIFY(testThread()->isRunning());
    // The refusal clears the busy flag and re-enables the buttons, although the first thread is
    // still running.
    QVERIFY(!rig->link->isBusy());
    QVERIFY(actionButtonsEnabled(true));
}

// The adapter is pulled while the page counts, then the page goes: the
// worker thread ends and nothing is left waiting.
void TestRfTestPage::pageDestroyedWhileTestRuns()
{
    rig->adapter().packageGenerator().setStream({1000, 1, 0, {}});
    click("pushButton_continuous_test");
    QTRY_VERIFY_WITH_TIMEOUT(logLines().size() >= 3, 10000);
    // A QPointer becomes null when the thread object is deleted, which is how the end of the
    // thread is checked once the page is gone.
    QPointer<QThread> thread = testThread();
    QVERIFY(thread->isRunning());

    // A removed adapter keeps its handle until the link is closed; the page
    // does not notice by itself and keeps its test running.
    rig->bench.layer().unplug(rig->adapterDevice);
    QVERIFY(rig->link->isOpen());
    QVERIFY(thread->isRunning());
    QVERIFY(rig->link->isBusy());
    QVERIFY(boxes->texts.isEmpty());

    // Destroying the page ends the worker, and its thread object is deleted with it.
    page.reset();
    QVERIFY(thread.isNull());
}

void TestRfTestPage::kmodButton()
{
    // The simulated measurement gives a count of 512; the log reports code 0x12c, and register
    // 0x5B receives its low byte 0x2c.
    rig->chip().setKmodMeasurement(0x02, 0x00);
    click("pushButton_kmod_2m");
    QCOMPARE(logLines(), (QStringList{"512", "KMOD calibration 2M OK.",
                                      "KMOD 2M result: count 512, code 0x12c written (0x5a bit 0 = 1, 0x5b = 0x2c), "
                                      "pass."}));
    QCOMPARE(int(rig->chip().reg8(2, 0x5B)), 0x2C);
    QVERIFY(actionButtonsEnabled(true));
    QVERIFY(!rig->link->isBusy());

    // The KMOD buttons check the connection before doing anything.
    rig->link->close();
    click("pushButton_kmod_250k");
    QCOMPARE(boxes->texts, QStringList{"Device not connected,Please check."});
}

void TestRfTestPage::berButton()
{
    // 1000 total and 5 errors give BER 5/1000 = 0.500%.
    rig->chip().setBerCounts(1000, 5);
    click("pushButton_berTest");
    QCOMPARE(logLines(), (QStringList{"Read BER--Total count=1000,Error count=5,BER=0.500%.", "Read BER end.",
                                      "BER result: total count 1000, error count 5, BER 0.500%, pass: both counters "
                                      "read and counting stopped."}));
    QVERIFY(actionButtonsEnabled(true));
    QVERIFY(!rig->link->isBusy());

    // A busy link makes the BER button refuse with a box.
    rig->link->setBusy(true);
    click("pushButton_berTest");
    QCOMPARE(boxes->texts, QStringList{"Device busy,Please wait."});
}

QTEST_MAIN(TestRfTestPage)
#include "tst_rftestpage.moc"
