// SPDX-License-Identifier: Apache-2.0
#include "HID/HidReportDescriptor.h"

#include <QtTest>

#include <vector>

Q_DECLARE_METATYPE(std::vector<uint8_t>)

// Report lengths come out as the HID class driver of other systems gives
// them: longest report per kind plus one ID byte, counted always.
class TestHidReportDescriptor : public QObject
{
    Q_OBJECT
private slots:
    void lengths_data();
    void lengths();
};

void TestHidReportDescriptor::lengths_data()
{
    QTest::addColumn<std::vector<uint8_t>>("bytes");
    QTest::addColumn<int>("input");
    QTest::addColumn<int>("output");
    QTest::addColumn<int>("feature");
    QTest::addColumn<bool>("numbered");
    QTest::addColumn<bool>("valid");

    QTest::newRow("vendor 64 in/out, no IDs") << std::vector<uint8_t>{
        0x06, 0x00, 0xFF, // Usage Page (vendor)
        0x09, 0x01,       // Usage
        0xA1, 0x01,       // Collection (Application)
        0x15, 0x00,       //   Logical Minimum 0
        0x26, 0xFF, 0x00, //   Logical Maximum 255
        0x75, 0x08,       //   Report Size 8
        0x95, 0x40,       //   Report Count 64
        0x09, 0x01,       //   Usage
        0x81, 0x02,       //   Input
        0x95, 0x40,       //   Report Count 64
        0x09, 0x01,       //   Usage
        0x91, 0x02,       //   Output
        0xC0,             // End Collection
    } << 65 << 65 << 0 << false << true;

    QTest::newRow("31 data bytes behind ID 6") << std::vector<uint8_t>{
        0x06, 0xA0, 0xFF, // Usage Page (vendor)
        0x09, 0x01,       // Usage
        0xA1, 0x01,       // Collection (Application)
        0x85, 0x06,       //   Report ID 6
        0x75, 0x08,       //   Report Size 8
        0x95, 0x1F,       //   Report Count 31
        0x09, 0x02,       //   Usage
        0x81, 0x02,       //   Input
        0x09, 0x03,       //   Usage
        0x91, 0x02,       //   Output
        0xC0,             // End Collection
    } << 32 << 32 << 0 << true << true;

    QTest::newRow("several IDs, longest counts") << std::vector<uint8_t>{
        0x06, 0x00, 0xFF, // Usage Page (vendor)
        0x09, 0x01,       // Usage
        0xA1, 0x01,       // Collection (Application)
        0x75, 0x08,       //   Report Size 8
        0x85, 0x01,       //   Report ID 1
        0x95, 0x08,       //   Report Count 8
        0x81, 0x02,       //   Input (8 bytes)
        0x95, 0x02,       //   Report Count 2
        0x91, 0x02,       //   Output (2 bytes)
        0x85, 0x02,       //   Report ID 2
        0x95, 0x10,       //   Report Count 16
        0x81, 0x02,       //   Input (16 bytes)
        0x85, 0x03,       //   Report ID 3
        0x95, 0x04,       //   Report Count 4
        0xB1, 0x02,       //   Feature (4 bytes)
        0x85, 0x01,       //   Report ID 1 again
        0x95, 0x0C,       //   Report Count 12
        0x81, 0x02,       //   Input: ID 1 grows to 20 bytes
        0xC0,             // End Collection
    } << 21 << 3 << 5 << true << true;

    QTest::newRow("push and pop restore size and count") << std::vector<uint8_t>{
        0x05, 0x01, // Usage Page (generic desktop)
        0x09, 0x00, // Usage
        0xA1, 0x01, // Collection (Application)
        0x75, 0x08, //   Report Size 8
        0x95, 0x04, //   Report Count 4
        0xA4,       //   Push
        0x75, 0x01, //   Report Size 1
        0x95, 0x03, //   Report Count 3
        0x81, 0x02, //   Input (3 bits)
        0xB4,       //   Pop
        0x81, 0x02, //   Input (4 bytes again)
        0x91, 0x02, //   Output (4 bytes)
        0xC0,       // End Collection
    } << 6 << 5 << 0 << false << true;

    QTest::newRow("pop restores the report ID") << std::vector<uint8_t>{
        0x75, 0x08, // Report Size 8
        0x95, 0x02, // Report Count 2
        0x85, 0x01, // Report ID 1
        0xA4,       // Push
        0x85, 0x02, // Report ID 2
        0x95, 0x05, // Report Count 5
        0x81, 0x02, // Input: ID 2, 5 bytes
        0xB4,       // Pop
        0x81, 0x02, // Input: ID 1, 2 bytes
        0x81, 0x02, // Input: ID 1, 4 bytes
        0x81, 0x02, // Input: ID 1, 6 bytes
    } << 7 << 0 << 0 << true << true;

    QTest::newRow("boot mouse, bits packed") << std::vector<uint8_t>{
        0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x09, 0x01, 0xA1, 0x00, 0x05, 0x09, 0x19, 0x01, 0x29, 0x03,
        0x15, 0x00, 0x25, 0x01, 0x95, 0x03, 0x75, 0x01, 0x81, 0x02, // 3 button bits
        0x95, 0x01, 0x75, 0x05, 0x81, 0x01,                         // 5 bits padding
        0x05, 0x01, 0x09, 0x30, 0x09, 0x31, 0x15, 0x81, 0x25, 0x7F, 0x75, 0x08, 0x95, 0x02, 0x81, 0x06, // X, Y
        0xC0, 0xC0,
    } << 4 << 0 << 0 << false << true;

    QTest::newRow("odd bit count rounds up") << std::vector<uint8_t>{
        0x75, 0x01, 0x95, 0x09, 0xB1, 0x02, // Feature, 9 bits
    } << 0 << 0 << 3 << false << true;

    QTest::newRow("two- and four-byte item data") << std::vector<uint8_t>{
        0x75, 0x08,                   // Report Size 8
        0x96, 0x00, 0x01,             // Report Count 256 (2 bytes)
        0x81, 0x02,                   // Input
        0x97, 0x80, 0x00, 0x00, 0x00, // Report Count 128 (4 bytes)
        0x91, 0x02,                   // Output
    } << 257 << 129 << 0 << false << true;

    QTest::newRow("long item skipped") << std::vector<uint8_t>{
        0x75, 0x08, 0x95, 0x04, 0xFE, 0x02, 0x10, 0x95, 0x40, // long item whose data looks like Report Count 64
        0x81, 0x02,
    } << 5 << 0 << 0 << false << true;

    QTest::newRow("empty") << std::vector<uint8_t>{} << 0 << 0 << 0 << false << true;

    QTest::newRow("cut inside an item") << std::vector<uint8_t>{
        0x75, 0x08, 0x95, 0x04, 0x81, 0x02, 0x96, 0x00,
    } << 5 << 0 << 0 << false << false;

    QTest::newRow("pop without push") << std::vector<uint8_t>{
        0x75, 0x08, 0x95, 0x04, 0xB4, 0x81, 0x02,
    } << 0 << 0 << 0 << false << false;
}

void TestHidReportDescriptor::lengths()
{
    QFETCH(std::vector<uint8_t>, bytes);
    QFETCH(int, input);
    QFETCH(int, output);
    QFETCH(int, feature);
    QFETCH(bool, numbered);
    QFETCH(bool, valid);

    const HidReportDescriptor descriptor(bytes);
    const HidReportLengths lengths = descriptor.reportLengths();
    QCOMPARE(int(lengths.input), input);
    QCOMPARE(int(lengths.output), output);
    QCOMPARE(int(lengths.feature), feature);
    QCOMPARE(descriptor.numberedReports(), numbered);
    QCOMPARE(descriptor.isValid(), valid);
}

QTEST_APPLESS_MAIN(TestHidReportDescriptor)
#include "tst_hidreportdescriptor.moc"
