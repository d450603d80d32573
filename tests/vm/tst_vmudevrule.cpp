// SPDX-License-Identifier: Apache-2.0
// The adapters' udev rule through the real rule engine (udevadm test): the
// hidraw nodes of a uhid SPI bridge and of a uhid USB adapter get the
// uaccess tag, other HID devices (the same vendor, the same product number
// under another vendor, an unrelated one) do not.
#include "UhidTestEnvironment.h"

#include "sim/SimChip.h"
#include "sim/SimSpiBridge.h"
#include "sim/SimUsbAdapter.h"
#include "sim/uhid/UhidDevice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

#include <map>
#include <memory>

namespace {

const QString runtimeRules = QStringLiteral("/run/udev/rules.d");
const QString ruleName = QStringLiteral("70-tarnlink.rules");

// A HID device that is no adapter: a vendor-defined report pair, no answers.
class OtherHidDevice : public SimAdapterModel
{
public:
    OtherHidDevice(uint16_t vendor, uint16_t product) : vendor(vendor), product(product) {}

    uint16_t vendorId() const override { return vendor; }
    uint16_t productId() const override { return product; }
    std::string name() const override { return "other HID device"; }
    uint16_t inputReportLength() const override { return 8; }
    uint16_t outputReportLength() const override { return 8; }
    bool numberedReports() const override { return false; }
    std::vector<uint8_t> reportDescriptor() const override
    {
        return {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08,
                0x95, 0x08, 0x09, 0x02, 0x81, 0x02, 0x95, 0x08, 0x09, 0x03, 0x91, 0x02, 0xC0};
    }
    std::vector<SimReport> onOutputReport(const SimReport &) override { return {}; }

private:
    uint16_t vendor;
    uint16_t product;
};

} // namespace

class TestVmUdevRule : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void adaptersHaveNoAccessWithoutTheRule();
    void ruleTagsExactlyTheAdapters_data();
    void ruleTagsExactlyTheAdapters();

private:
    UhidDevice &plugged(const QString &name);
    static bool installRule(const QByteArray &content);
    std::map<QString, QStringList> udevTags(const QStringList &names);

    SimChip chip;
    std::map<QString, std::unique_ptr<UhidDevice>> devices;
    // Tags of each device under the rule, computed on the first row.
    std::map<QString, QStringList> tagsWithRule;
};

void TestVmUdevRule::initTestCase()
{
    SKIP_WITHOUT_UHID();
    if (QStandardPaths::findExecutable("udevadm").isEmpty())
        QSKIP("udevadm is not installed (Debian package udev)");
    // A copy under /etc would win over the one this test places under /run.
    if (QFile::exists("/etc/udev/rules.d/" + ruleName))
        QSKIP("/etc/udev/rules.d/70-tarnlink.rules exists: the rule under test would be hidden");
    QVERIFY(QDir().mkpath(runtimeRules));

    const auto add = [this](const QString &name, std::shared_ptr<SimAdapterModel> model) {
        devices[name] = std::make_unique<UhidDevice>(model, name.toStdString());
    };
    add("bridge", std::make_shared<SimSpiBridge>(chip));
    add("usb adapter", std::make_shared<SimUsbAdapter>(chip));
    add("same vendor, other product", std::make_shared<OtherHidDevice>(0x10C4, 0x8000));
    add("other vendor, adapter's product", std::make_shared<OtherHidDevice>(0x1234, 0x82CD));
    add("unrelated", std::make_shared<OtherHidDevice>(0x046D, 0xC077));
    for (auto &entry : devices)
        QVERIFY2(entry.second->plug(),
                 qPrintable(entry.first + ": " + QString::fromStdString(entry.second->lastError())));
}

void TestVmUdevRule::cleanupTestCase()
{
    QFile::remove(runtimeRules + '/' + ruleName);
    devices.clear();
}

UhidDevice &TestVmUdevRule::plugged(const QString &name)
{
    return *devices.at(name);
}

// Rules under /run/udev/rules.d hide those of the same name under
// /usr/lib/udev/rules.d (an installed package's copy).
bool TestVmUdevRule::installRule(const QByteArray &content)
{
    QFile file(runtimeRules + '/' + ruleName);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

// The tags udev gives each named device's hidraw node, as `udevadm test`
// computes them. One udevadm per device, all at once: each takes seconds in
// the emulated VM. A failed run yields the tag "<udevadm failed>".
std::map<QString, QStringList> TestVmUdevRule::udevTags(const QStringList &names)
{
    std::map<QString, std::unique_ptr<QProcess>> runs;
    for (const QString &name : names) {
        const QString node = QString::fromStdString(plugged(name).hidrawPath());
        auto &udevadm = runs[name] = std::make_unique<QProcess>();
        udevadm->setProcessChannelMode(QProcess::MergedChannels);
        udevadm->start("udevadm", {"test", "/sys/class/hidraw/" + QFileInfo(node).fileName()});
    }
    std::map<QString, QStringList> tags;
    const QRegularExpression tagsLine("^TAGS=(.*)$", QRegularExpression::MultilineOption);
    for (auto &[name, udevadm] : runs) {
        const bool finished = udevadm->waitForFinished(180000);
        const QString output = QString::fromLocal8Bit(udevadm->readAll());
        if (!finished || udevadm->exitCode() != 0) {
            qWarning().noquote() << "udevadm test for" << name << "failed:" << output;
            tags[name] = QStringList{"<udevadm failed>"};
            continue;
        }
        tags[name] = tagsLine.match(output).captured(1).split(':', Qt::SkipEmptyParts);
    }
    return tags;
}

// Without the rule (an empty file in its place) nothing else tags the
// adapters: the tag seen with it comes from the rule.
void TestVmUdevRule::adaptersHaveNoAccessWithoutTheRule()
{
    QVERIFY(installRule(QByteArray()));
    for (const auto &[name, tags] : udevTags({"bridge", "usb adapter"})) {
        QVERIFY2(!tags.contains("<udevadm failed>"), qPrintable(name));
        QVERIFY2(!tags.contains("uaccess"), qPrintable(name + ": " + tags.join(':')));
    }
}

void TestVmUdevRule::ruleTagsExactlyTheAdapters_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<bool>("userAccess");
    QTest::newRow("bridge") << "bridge" << true;
    QTest::newRow("usb adapter") << "usb adapter" << true;
    QTest::newRow("same vendor, other product") << "same vendor, other product" << false;
    QTest::newRow("other vendor, adapter's product") << "other vendor, adapter's product" << false;
    QTest::newRow("unrelated") << "unrelated" << false;
}

void TestVmUdevRule::ruleTagsExactlyTheAdapters()
{
    QFETCH(QString, device);
    QFETCH(bool, userAccess);
    if (tagsWithRule.empty()) {
        QFile rule(QStringLiteral(TARNLINK_UDEV_RULE));
        QVERIFY2(rule.open(QIODevice::ReadOnly), TARNLINK_UDEV_RULE);
        QVERIFY(installRule(rule.readAll()));
        QStringList names;
        for (const auto &entry : devices)
            names << entry.first;
        tagsWithRule = udevTags(names);
    }
    const QStringList tags = tagsWithRule.at(device);
    QVERIFY2(!tags.contains("<udevadm failed>"), "udevadm test failed");
    QVERIFY2(tags.contains("uaccess") == userAccess, qPrintable("TAGS=" + tags.join(QLatin1Char(':'))));
}

QTEST_GUILESS_MAIN(TestVmUdevRule)
#include "tst_vmudevrule.moc"
