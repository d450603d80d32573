// SPDX-License-Identifier: Apache-2.0
#include "PasswordAnswerer.h"
#include "support/ModalDialogAnswerer.h"

#include "app/MainWindow.h"
#include "app/QUartConfig.h"
#include "download/QHID_Download.h"
#include "regs/QTabBarPlus.h"
#include "regs/QTabWidgetPlus.h"
#include "rftest/RF_Test.h"
#include "sim/SimBench.h"

#include <QAbstractButton>
#include <QAction>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <functional>
#include <memory>

namespace {
// A register file fixture that makeWindow opens in every window, so the register page has a tab
// whose texts the tables below can be checked against.
const QString anaFile = QStringLiteral(REG_FIXTURES "/rf_ana_bank.ini");

// Selects the object that partOf searches for a named child: Window is the main window itself, and
// each other value is one page or the serial settings window.
enum class Part { Window, RegisterPage, RfPage, DownloadPage, SerialSettings };

// A text the window shows, found by object name, in both languages.
struct ShownText
{
    Part part;
    const char *objectName;
    const char *english;
    const char *chinese;
};

// checkTexts walks every entry and compares what the object shows with the column for the language
// being checked. The UTF-8 literals go through QString::fromUtf8 first. An object that cannot be
// found reads as "<no name>", which never matches.
const ShownText ShownTexts[] = {
    {Part::Window, "menuFile_F", "File(&F)", "文件(&F)"},
    {Part::Window, "menuPort_P", "Port(&P)", "端口(&P)"},
    {Part::Window, "menuLanguage", "&Language", "语言(&L)"},
    {Part::Window, "actionExit", "Exit", "退出"},
    {Part::Window, "actionConnect", "Connect", "连接"},
    {Part::Window, "actionFull_Feature", "Full Feature", "完整功能"},
    {Part::Window, "actionUART_Config", "UART Config", "UART 配置"},
    {Part::Window, "actionTrace", "Trace", "跟踪"},
    // Made in code by the records control, not by the form.
    {Part::Window, "actionRecords", "Records...", "作业记录..."},
    // Each language keeps its own name.
    {Part::Window, "actionLanguageEnglish", "English", "English"},
    {Part::Window, "actionLanguageChinese", "中文", "中文"},
    {Part::RegisterPage, "regTypeLabel", "TYPE：", "类型："},
    {Part::RegisterPage, "regAddrLabel", "ADDR：", "地址："},
    {Part::RfPage, "groupBox_2", "Basic Parameters", "基本参数"},
    {Part::RfPage, "groupBox_3", "Continuous Transmission", "连续发送"},
    {Part::RfPage, "radioButton_continuous_recv", "Recv", "接收"},
    {Part::RfPage, "pushButton_updatePara", "Update", "更新"},
    {Part::DownloadPage, "groupBox_debug", "Debug", "调试"},
    {Part::DownloadPage, "groupBox_check", "Check", "检查"},
    {Part::DownloadPage, "pushButton_debug_regWrite", "Write", "写入"},
    {Part::DownloadPage, "pushButton_debug_regRead", "Read", "读取"},
    {Part::SerialSettings, "label_BaudRate", "Baud Rate", "波特率"},
    {Part::SerialSettings, "label_FlowCtrl", "Flow Control", "流控"},
};

// A text made in code rather than by a form; after a switch at run time it
// must be made again.
enum class Aspect { Text, ToolTip, Placeholder };

struct CodeSetText
{
    Part part;
    const char *objectName;
    // ToolTip is read from toolTip(). Any other aspect is read from whichever text property the
    // widget's class has, as checkCodeSetTexts shows.
    Aspect aspect;
    const char *english;
    const char *chinese;
};

// Checked only in switchesLanguageAtOnce, both before and after the switch at run time. The
// statusLabel entry needs the plugged bridge. The register entries need the opened fixture with
// its first row selected.
const CodeSetText CodeSetTexts[] = {
    // The link's state, made from the state and not from a stored text.
    {Part::Window, "statusLabel", Aspect::Text, "Device Connected", "设备已连接"},
    {Part::Window, "modeLabel", Aspect::Text, "SPI MODE", "SPI 模式"},
    // What answered is kept as the answer, not as words.
    {Part::Window, "linkInfoLabel", Aspect::Text, "chip 0x2480 via SPI bridge 10c4:0033, firmware V2.5.8",
     "芯片 0x2480，经由 SPI 桥 10c4:0033, 固件 V2.5.8"},
    {Part::Window, "toolButton_rf", Aspect::ToolTip, "RF_TEST needs the USB link (Port > USB).",
     "RF_TEST 需要 USB 连接（端口 > USB）。"},
    {Part::RegisterPage, "regSearchLineEdit", Aspect::Placeholder, "Search name, address, field",
     "搜索名称、地址、位域"},
    // The register page's form blanks these; the page says them again.
    {Part::RegisterPage, "regNameValLabel", Aspect::Text, "TX_CFG", "TX_CFG"},
    // Bit 0 of TX_CFG's default 0xa000003f; the form would show its 0 again.
    {Part::RegisterPage, "bit0LineEdit", Aspect::Text, "1", "1"},
    {Part::RegisterPage, "regStateLabel", Aspect::Text,
     "Unknown: never read from the chip; the values shown are the file's defaults.",
     "未知：从未从芯片读取；显示的值是文件中的默认值。"},
    {Part::RfPage, "groupBox_statistics", Aspect::Text, "Statistics", "统计"},
    {Part::DownloadPage, "checkBox_crcPass", Aspect::ToolTip, "Result of the last check (not a setting)",
     "上次检查的结果（不是设置项）"},
};

// A message box the window brings up, in both languages.
struct ShownBox
{
    const char *name;
    const char *englishTitle;
    const char *englishText;
    const char *chineseTitle;
    const char *chineseText;
};

// Each name is both the data row's tag and the key that raise() matches to pick what brings the
// box up. The text columns are checked with contains, so they need only be a part of the box's
// text.
const ShownBox ShownBoxes[] = {
    {"exit question", "warning", "Sure to exit?", "警告", "确定退出？"},
    {"about", "Tool Info", "Version:", "工具信息", "版本："},
    {"wrong password", "warning", "wrong password!", "警告", "密码错误！"},
    {"RF page refusal", "LM_RF", "Update needs the USB link (Port > USB)", "LM_RF", "更新 需要 USB 连接（端口 > USB）"},
};
} // namespace

class TestMainWindowLanguage : public QObject
{
    Q_OBJECT

private slots:
    // Test mode sends QStandardPaths to test-only locations, so no run touches a user's real
    // settings.
    void initTestCase();
    void init();
    void cleanup();

    void followsTheLocaleWithoutAChoice();
    void chineseShowsTranslatedTexts();
    void chineseMessageBoxes_data();
    void chineseMessageBoxes();
    void switchesLanguageAtOnce_data();
    void switchesLanguageAtOnce();
    void cjkFontCoversEveryTranslation();

private:
    void makeWindow();
    QString textOf(const ShownText &entry) const;
    QObject *partOf(Part part) const;
    // Brings up the box of the given name and records it.
    void raise(const QString &name, ModalDialogAnswerer &boxes);
    void checkTexts(bool chinese);
    void checkCodeSetTexts(bool chinese);

    std::unique_ptr<SimBench> bench;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<MainWindow> window;
    QString settingsPath;
};

void TestMainWindowLanguage::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

// Every test function gets a new simulated bench with the bridge plugged. Its settings file goes
// in a fresh temporary folder, so no language is saved unless the test writes one.
void TestMainWindowLanguage::init()
{
    bench = std::make_unique<SimBench>();
    bench->plugBridge();
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    settingsPath = dir->filePath("Tarnlink.ini");
}

// Teardown runs in reverse order of setup: the window goes before the bench it was built against,
// and the folder holding its settings file goes last.
void TestMainWindowLanguage::cleanup()
{
    window.reset();
    bench.reset();
    dir.reset();
}

// Opens the fixture through the tab bar's add handler, as a user pick would. The register page
// then has a tab for the register rows that CodeSetTexts expects.
void TestMainWindowLanguage::makeWindow()
{
    window = std::make_unique<MainWindow>(settingsPath);
    window->show();
    window->registerWorkPage()->tabBar()->addPushButtonClicked(anaFile);
}

// Part::Window breaks out of the switch, so the whole window is searched.
QObject *TestMainWindowLanguage::partOf(Part part) const
{
    switch (part) {
    case Part::RegisterPage: return window->registerWorkPage();
    case Part::RfPage: return window->rfTestWorkPage();
    case Part::DownloadPage: return window->downloadWorkPage();
    case Part::SerialSettings: return window->serialSettingsWindow();
    case Part::Window: break;
    }
    return window.get();
}

// Each kind of object keeps its words in a different property: menus and group boxes in title, and
// actions, buttons and labels in text. Anything else returns a marker naming the object, which no
// expected text equals, so the check fails with that name.
QString TestMainWindowLanguage::textOf(const ShownText &entry) const
{
    QObject *found = partOf(entry.part)->findChild<QObject *>(entry.objectName);
    if (!found)
        return QStringLiteral("<no %1>").arg(entry.objectName);
    if (auto *menu = qobject_cast<QMenu *>(found))
        return menu->title();
    if (auto *action = qobject_cast<QAction *>(found))
        return action->text();
    if (auto *group = qobject_cast<QGroupBox *>(found))
        return group->title();
    if (auto *button = qobject_cast<QAbstractButton *>(found))
        return button->text();
    if (auto *label = qobject_cast<QLabel *>(found))
        return label->text();
    return QStringLiteral("<%1 has no text>").arg(entry.objectName);
}

void TestMainWindowLanguage::checkTexts(bool chinese)
{
    for (const ShownText &entry : ShownTexts) {
        const QString expected = QString::fromUtf8(chinese ? entry.chinese : entry.english);
        // textOf is called a second time only to build the failure message.
        if (textOf(entry) != expected)
            QFAIL(qPrintable(QString("%1 shows \"%2\", not \"%3\"").arg(entry.objectName, textOf(entry), expected)));
    }
    // Besides the texts, exactly one language action must be checked: the one for the language
    // being shown.
    QVERIFY(window->findChild<QAction *>("actionLanguageChinese")->isChecked() == chinese);
    QVERIFY(window->findChild<QAction *>("actionLanguageEnglish")->isChecked() == !chinese);
}

// A widget that is missing fails at once, with its name. A widget of none of the listed classes
// leaves shown empty, which fails against any expected text that is not empty.
void TestMainWindowLanguage::checkCodeSetTexts(bool chinese)
{
    for (const CodeSetText &entry : CodeSetTexts) {
        const QString expected = QString::fromUtf8(chinese ? entry.chinese : entry.english);
        auto *widget = partOf(entry.part)->findChild<QWidget *>(entry.objectName);
        QVERIFY2(widget, entry.objectName);
        QString shown;
        if (entry.aspect == Aspect::ToolTip)
            shown = widget->toolTip();
        else if (auto *edit = qobject_cast<QLineEdit *>(widget))
            shown = edit->placeholderText();
        else if (auto *group = qobject_cast<QGroupBox *>(widget))
            shown = group->title();
        else if (auto *label = qobject_cast<QLabel *>(widget))
            shown = label->text();
        else if (auto *button = qobject_cast<QAbstractButton *>(widget))
            shown = button->text();
        if (shown != expected)
            QFAIL(qPrintable(QString("%1 shows \"%2\", not \"%3\"").arg(entry.objectName, shown, expected)));
    }
}

// Each name triggers the action that brings up its box. For the wrong password, the answerer types
// a password that is not accepted. For the RF refusal, Update is clicked while the window is on
// the bridge link rather than USB.
void TestMainWindowLanguage::raise(const QString &name, ModalDialogAnswerer &boxes)
{
    if (name == "exit question") {
        window->findChild<QAction *>("actionExit")->trigger();
    } else if (name == "about") {
        window->findChild<QAction *>("actionAbout")->trigger();
    } else if (name == "wrong password") {
        PasswordAnswerer answerer({"not the password"});
        window->findChild<QAction *>("actionFull_Feature")->trigger();
    } else if (name == "RF page refusal") {
        window->rfTestWorkPage()->findChild<QAbstractButton *>("pushButton_updatePara")->click();
    }
    // Waits, up to the answerer's own limit, until at least one box title is recorded, so a box
    // that never comes fails here instead of blocking.
    QTRY_VERIFY_WITH_TIMEOUT(!boxes.titles.isEmpty(), ModalDialogAnswerer::DialogAppearTimeoutMs);
}

void TestMainWindowLanguage::followsTheLocaleWithoutAChoice()
{
    // The tests run under the C locale and no language is saved.
    makeWindow();
    // Under the C locale, with no saved choice, the window must come up in English.
    checkTexts(false);
}

void TestMainWindowLanguage::chineseShowsTranslatedTexts()
{
    // The temporary QSettings is destroyed at the end of this statement, which writes the value to
    // disk before MainWindow opens the same file.
    QSettings(settingsPath, QSettings::IniFormat).setValue("MAIN_SETTING/language", "zh_CN");
    makeWindow();
    checkTexts(true);
}

void TestMainWindowLanguage::chineseMessageBoxes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("englishTitle");
    QTest::addColumn<QString>("englishText");
    for (const ShownBox &box : ShownBoxes) {
        QTest::newRow(box.name) << box.name << QString::fromUtf8(box.chineseTitle) << QString::fromUtf8(box.chineseText)
                                << box.englishTitle << box.englishText;
    }
}

// Each row runs twice, Chinese first, each pass with a fresh window built from the saved language.
// Cancel answers the box, so the exit question does not close the window.
void TestMainWindowLanguage::chineseMessageBoxes()
{
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QString, englishTitle);
    QFETCH(QString, englishText);
    for (const bool chinese : {true, false}) {
        QSettings(settingsPath, QSettings::IniFormat).setValue("MAIN_SETTING/language", chinese ? "zh_CN" : "en");
        makeWindow();
        ModalDialogAnswerer boxes(QMessageBox::Cancel);
        raise(name, boxes);
        QCOMPARE(boxes.titles.first(), chinese ? title : englishTitle);
        // Only a fixed part of the text is known; for example, the about box goes on past
        // "Version:".
        QVERIFY2(boxes.texts.first().contains(chinese ? text : englishText), qPrintable(boxes.texts.first()));
        // The old window is gone before the next pass saves the other language and builds a new
        // one.
        window.reset();
    }
}

void TestMainWindowLanguage::switchesLanguageAtOnce_data()
{
    QTest::addColumn<QString>("saved");
    QTest::addColumn<bool>("chineseChosen");
    QTest::newRow("English to Chinese") << "en" << true;
    QTest::newRow("Chinese to English") << "zh_CN" << false;
    // No saved language: the C locale makes the start English, so the switch is to Chinese.
    QTest::newRow("locale (English) to Chinese") << QString() << true;
}

void TestMainWindowLanguage::switchesLanguageAtOnce()
{
    QFETCH(QString, saved);
    QFETCH(bool, chineseChosen);
    // An empty saved value writes no key at all.
    if (!saved.isEmpty())
        QSettings(settingsPath, QSettings::IniFormat).setValue("MAIN_SETTING/language", saved);
    makeWindow();
    // Selecting the first register makes the page show that register's name, bits and state, which
    // CodeSetTexts lists.
    window->registerWorkPage()->findChild<QListWidget *>("regListWidget")->setCurrentRow(0);
    // The start language is the opposite of the one to be chosen. If chineseChosen is true, the
    // window starts in English and shows "Device Connected".
    QTRY_COMPARE(window->findChild<QLabel *>("statusLabel")->text(),
                 QString::fromUtf8(chineseChosen ? "Device Connected" : "设备已连接"));
    checkTexts(!chineseChosen);
    checkCodeSetTexts(!chineseChosen);

    // Records any box that comes up during the switch; none may.
    ModalDialogAnswerer boxes;
    window->findChild<QAction *>(chineseChosen ? "actionLanguageChinese" : "actionLanguageEnglish")->trigger();
    // The windows hear the change from the event loop, without a restart.
    QTRY_COMPARE(window->findChild<QMenu *>("menuFile_F")->title(),
                 QString::fromUtf8(chineseChosen ? "文件(&F)" : "File(&F)"));
    checkTexts(chineseChosen);
    checkCodeSetTexts(chineseChosen);
    QVERIFY2(boxes.texts.isEmpty(), qPrintable(boxes.texts.join(' ')));

    // Choosing the language that shows changes nothing.
    window->findChild<QAction *>(chineseChosen ? "actionLanguageChinese" : "actionLanguageEnglish")->trigger();
    // Lets any language change queued by the second trigger run before the texts are checked
    // again.
    QCoreApplication::processEvents();
    checkTexts(chineseChosen);

    // The close is what writes the chosen language; the file is read back right after.
    QVERIFY(window->close());
    window.reset();
    QCOMPARE(QSettings(settingsPath, QSettings::IniFormat).value("MAIN_SETTING/language").toString(),
             QString(chineseChosen ? "zh_CN" : "en"));
    // The next start keeps the choice.
    makeWindow();
    checkTexts(chineseChosen);
}

// Collects every non-ASCII character in the Chinese catalog's translations and requires the font
// to have a glyph for each one.
void TestMainWindowLanguage::cjkFontCoversEveryTranslation()
{
    // The font of Debian's fonts-wqy-microhei, which the register pages use
    // for Chinese register names too.
    const QString family = QStringLiteral("WenQuanYi Micro Hei");
    // Fails with one plain message if the family is missing, instead of listing every character as
    // missing.
    QVERIFY2(QFontDatabase().families().contains(family), "fonts-wqy-microhei is not installed");
    QFile catalog(QStringLiteral(TRANSLATIONS_DIR "/tarnlink_zh_CN.ts"));
    QVERIFY(catalog.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&catalog);
    QSet<uint> characters;
    while (!xml.atEnd()) {
        xml.readNext();
        // Only translation elements are read. IncludeChildElements keeps the text of children such
        // as <byte> inside the result.
        if (!xml.isStartElement() || xml.name() != QLatin1String("translation"))
            continue;
        // <byte value="xd"/> stands for a carriage return inside a text.
        for (uint c : xml.readElementText(QXmlStreamReader::IncludeChildElements).toUcs4()) {
            // Only code points above 0x7f enter the set, so ASCII is never checked.
            if (c > 0x7f)
                characters.insert(c);
        }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    // A catalog that was read wrongly or is nearly empty would give an empty missing list; this
    // lower bound keeps that from passing.
    QVERIFY(characters.size() > 100);
    const QFontMetrics metrics{QFont(family)};
    QStringList missing;
    for (uint c : qAsConst(characters)) {
        if (!metrics.inFontUcs4(c))
            missing << QString::fromUcs4(&c, 1);
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(' ')));
}

QTEST_MAIN(TestMainWindowLanguage)
#include "tst_mainwindowlanguage.moc"
