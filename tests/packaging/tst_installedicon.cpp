// SPDX-License-Identifier: Apache-2.0
// The installed desktop entry and the running window show the same icon.
#include "app/MainWindow.h"
#include "sim/SimBench.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextStream>
#include <QtTest>

class TestInstalledIcon : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void desktopEntryIconIsTheWindowIcon();
    void desktopEntryStartsAnInstalledProgram();

private:
    QString desktopEntryValue(const QString &key) const;

    const QDir tree{QStringLiteral(TARNLINK_INSTALL_TREE)};
};

void TestInstalledIcon::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY2(tree.exists("share/applications/tarnlink.desktop"), "run the install_tree test first (CTest fixture)");
}

// The value of a key of the [Desktop Entry] group, or an empty string.
QString TestInstalledIcon::desktopEntryValue(const QString &key) const
{
    QFile file(tree.filePath("share/applications/tarnlink.desktop"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QTextStream in(&file);
    bool inEntry = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith('['))
            inEntry = line == QLatin1String("[Desktop Entry]");
        else if (inEntry && line.startsWith(key + '='))
            return line.mid(key.size() + 1);
    }
    return QString();
}

void TestInstalledIcon::desktopEntryIconIsTheWindowIcon()
{
    const QString name = desktopEntryValue("Icon");
    QVERIFY(!name.isEmpty());

    const QDir hicolor(tree.filePath("share/icons/hicolor"));
    const QStringList sizes = hicolor.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    SimBench bench;
    MainWindow window;
    const QIcon windowIcon = window.windowIcon();
    QVERIFY(!windowIcon.isNull());

    int found = 0;
    const QRegularExpression sizeFolder("^(\\d+)x\\1$");
    for (const QString &folder : sizes) {
        const QString path = hicolor.filePath(folder + "/apps/" + name + ".png");
        if (!QFile::exists(path))
            continue;
        ++found;
        const auto match = sizeFolder.match(folder);
        QVERIFY2(match.hasMatch(), qPrintable(folder));
        const int side = match.captured(1).toInt();

        const QImage installed = QImage(path).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(installed.size(), QSize(side, side));
        const QImage shown = windowIcon.pixmap(QSize(side, side)).toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(shown.size(), installed.size());
        QVERIFY2(shown == installed, qPrintable(path + " differs from the window icon"));
    }
    QVERIFY2(found > 0, qPrintable("no hicolor icon named " + name));
}

void TestInstalledIcon::desktopEntryStartsAnInstalledProgram()
{
    const QString exec = desktopEntryValue("Exec");
    QVERIFY(!exec.isEmpty());
    const QString program = exec.section(' ', 0, 0);
    QVERIFY2(!program.contains('/'), "Exec should name the program, found through PATH");
    const QFileInfo installed(tree.filePath("bin/" + program));
    QVERIFY2(installed.isFile() && installed.isExecutable(), qPrintable(installed.filePath()));
}

QTEST_MAIN(TestInstalledIcon)
#include "tst_installedicon.moc"
