// SPDX-License-Identifier: Apache-2.0
// The 32-bit and 8-bit bit editors, built from their forms and driven with
// key clicks in the hex box and mouse clicks on the bit toggles.
#include "regs/QBinLineEdit.h"
#include "regs/qbinlineedit8.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QtTest>
#include <memory>

namespace {

// Bit 0 is the rightmost toggle and gets rightEnd, the top bit the leftmost and gets leftEnd, all
// others inner: solid outer edges at the two ends and dashed lines between neighbouring toggles.
const char *const rightEnd = "border-left:1px dashed #242424;\nborder-right:1px solid gray;\n"
                             "border-top:1px solid gray;\nborder-bottom:1px solid gray;\n";
const char *const inner = "border-left:1px dashed #242424;\nborder-right:1px dashed #242424;\n"
                          "border-top:1px solid gray;\nborder-bottom:1px solid gray;\n";
const char *const leftEnd = "border-left:1px solid gray;\nborder-right:1px dashed #242424;\n"
                            "border-top:1px solid gray;\nborder-bottom:1px solid gray;\n";

// One editor under test, whichever member of the family it is.
struct Editor
{
    // The spy is declared after the widget, so it is destroyed first and never outlives the editor
    // it watches.
    std::unique_ptr<QWidget> widget;
    std::unique_ptr<QSignalSpy> spy;
    // Either 32 or 8; value(), setValue() and emitted() cast the widget to the class this number
    // selects.
    int bits = 0;
    // The object name of the hex box, which differs between the two forms.
    QString boxName;

    // Any width other than 32 builds the 8-bit editor. The spy is attached right after
    // construction, so it counts every valueChanged from then on.
    static Editor make(int bits)
    {
        Editor e;
        e.bits = bits;
        if (bits == 32) {
            auto *editor = new QBinLineEdit;
            e.widget.reset(editor);
            e.spy = std::make_unique<QSignalSpy>(editor, &QBinLineEdit::valueChanged);
            e.boxName = QStringLiteral("int32LineEdit");
        } else {
            auto *editor = new qbinlineedit8;
            e.widget.reset(editor);
            e.spy = std::make_unique<QSignalSpy>(editor, &qbinlineedit8::valueChanged);
            e.boxName = QStringLiteral("uint8LineEdit");
        }
        return e;
    }

    // findChild returns null when no child has that name, which form() checks before using the
    // box.
    QLineEdit *box() const { return widget->findChild<QLineEdit *>(boxName); }
    QPushButton *toggle(int bit) const
    {
        // Toggles are found by bit number, bit 0 being the lowest bit of the value.
        return widget->findChild<QPushButton *>(QStringLiteral("bit%1LineEdit").arg(bit));
    }
    quint32 value() const
    {
        if (bits == 32)
            return static_cast<QBinLineEdit *>(widget.get())->value();
        return static_cast<qbinlineedit8 *>(widget.get())->value();
    }
    // The 8-bit editor gets only the low byte; for example 0x1A5 becomes 0xA5.
    void setValue(quint32 v) const
    {
        if (bits == 32)
            static_cast<QBinLineEdit *>(widget.get())->setValue(v);
        else
            static_cast<qbinlineedit8 *>(widget.get())->setValue(static_cast<uint8_t>(v));
    }
    // The two signals carry different argument types, so the first argument of emission i is read
    // back with the type that matches the width.
    quint32 emitted(int i) const
    {
        const QVariant v = spy->at(i).at(0);
        return bits == 32 ? v.value<uint>() : v.value<uint8_t>();
    }
    // The result is (column, row) as x and y, so comparisons below read column first.
    QPoint cell(QWidget *child) const
    {
        auto *grid = qobject_cast<QGridLayout *>(widget->layout());
        int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(grid->indexOf(child), &row, &column, &rowSpan, &columnSpan);
        return QPoint(column, row);
    }
    // The toggles show `expected`: text and checked state of every bit.
    void verifyToggles(quint32 expected) const
    {
        for (int bit = 0; bit < bits; ++bit) {
            // For example, with expected 0xA4, bits 2, 5 and 7 must read "1" and be checked, and
            // all others "0".
            const bool set = (expected >> bit) & 1u;
            QCOMPARE(toggle(bit)->text(), set ? QStringLiteral("1") : QStringLiteral("0"));
            QCOMPARE(toggle(bit)->isChecked(), set);
        }
    }
    void typeIntoBox(const QString &text) const
    {
        // Ctrl+A then Delete clears what the box held, so the typed keys replace it; each key
        // still passes through the validator, and no Return is pressed.
        QTest::keyClick(box(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box(), Qt::Key_Delete);
        QTest::keyClicks(box(), text);
    }
    void pressReturn() const { QTest::keyClick(box(), Qt::Key_Return); }
};

} // namespace

class TestBitEditors : public QObject
{
    Q_OBJECT

private slots:
    void form_data();
    void form();
    // Reuses the form rows so the test runs for both editors; only the bits column is fetched.
    void toggleStylesAndSizes_data() { form_data(); }
    void toggleStylesAndSizes();
    void validatorBelongsToEditor_data() { form_data(); }
    void validatorBelongsToEditor();
    void returnInHexBox_data();
    void returnInHexBox();
    void clickingBit31ReportsOnlyOnReturn();
    void clickingTogglesOf8BitEditor();
    void setValueShowsWithoutSignal_data();
    void setValueShowsWithoutSignal();
    void editsAreReportedApartFromReturn_data();
    void editsAreReportedApartFromReturn();
};

void TestBitEditors::form_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QList<int>>("labelBits");
    QTest::addColumn<int>("prefixColumn");
    QTest::addColumn<int>("boxColumn");
    QTest::addColumn<int>("spacerColumn");
    // For 32 bits the toggles fill columns 0 to 31, the spacer 32, the "0x" prefix 33 and the box
    // 34; for 8 bits the toggles fill 0 to 7, then prefix 8, box 9 and spacer 10.
    QTest::newRow("QBinLineEdit") << 32 << QSize(721, 36) << QList<int>{31, 28, 24, 20, 16, 12, 8, 4, 0} << 33 << 34
                                  << 32;
    QTest::newRow("qbinlineedit8") << 8 << QSize(285, 36) << QList<int>{7, 4, 0} << 8 << 9 << 10;
}

void TestBitEditors::form()
{
    QFETCH(int, bits);
    QFETCH(QList<int>, labelBits);
    QFETCH(int, prefixColumn);
    QFETCH(int, boxColumn);
    QFETCH(int, spacerColumn);
    const Editor e = Editor::make(bits);
    QTEST(e.widget->size(), "size");
    auto *grid = qobject_cast<QGridLayout *>(e.widget->layout());
    QVERIFY(grid);
    QCOMPARE(grid->horizontalSpacing(), 0);
    QCOMPARE(grid->verticalSpacing(), 0);
    QCOMPARE(grid->contentsMargins(), QMargins(0, 0, 0, 0));

    for (int bit = 0; bit < bits; ++bit) {
        QVERIFY2(e.toggle(bit), qPrintable(QStringLiteral("bit %1").arg(bit)));
        // Bit b sits at column bits-1-b: in the 32-bit editor bit 31 is column 0 and bit 0 is
        // column 31.
        QCOMPARE(e.cell(e.toggle(bit)), QPoint(bits - 1 - bit, 0));
    }
    // Exactly one push button per bit; the form has no other buttons.
    QCOMPARE(e.widget->findChildren<QPushButton *>().size(), bits);

    for (int bit : labelBits) {
        auto *label = e.widget->findChild<QLabel *>(QStringLiteral("label_%1").arg(bit));
        QVERIFY2(label, qPrintable(QStringLiteral("label_%1").arg(bit)));
        QCOMPARE(label->text(), QString::number(bit));
        // Each numbered label sits in row 1, right under the toggle of its bit.
        QCOMPARE(e.cell(label), QPoint(bits - 1 - bit, 1));
        QCOMPARE(label->font().pointSize(), 6);
        QCOMPARE(label->minimumHeight(), 12);
        QCOMPARE(label->maximumHeight(), 12);
        QCOMPARE(label->alignment(), Qt::AlignHCenter | Qt::AlignTop);
    }

    auto *prefix = e.widget->findChild<QLabel *>(QStringLiteral("label"));
    QVERIFY(prefix);
    QCOMPARE(prefix->text(), QStringLiteral("0x"));
    QCOMPARE(prefix->minimumWidth(), 24);
    QCOMPARE(prefix->maximumWidth(), 24);
    QCOMPARE(e.cell(prefix), QPoint(prefixColumn, 0));

    QVERIFY(e.box());
    QCOMPARE(e.cell(e.box()), QPoint(boxColumn, 0));
    QCOMPARE(e.box()->minimumSize(), QSize(72, 24));
    QCOMPARE(e.box()->maximumSize(), QSize(72, 24));
    // One zero per hex digit: 8 for the 32-bit editor, 2 for the 8-bit one.
    QCOMPARE(e.box()->text(), QString(bits / 4, QLatin1Char('0')));

    // itemAtPosition gives the layout item, which for the spacer is not a widget, hence the
    // spacerItem() check.
    QLayoutItem *spacer = grid->itemAtPosition(0, spacerColumn);
    QVERIFY(spacer && spacer->spacerItem());
    QVERIFY(spacer->expandingDirections() & Qt::Horizontal);
}

void TestBitEditors::toggleStylesAndSizes()
{
    QFETCH(int, bits);
    const Editor e = Editor::make(bits);
    for (int bit = 0; bit < bits; ++bit) {
        QPushButton *t = e.toggle(bit);
        // For 8 bits, bit 7 takes leftEnd and bits 1 to 6 take inner.
        const char *style = bit == 0 ? rightEnd : bit == bits - 1 ? leftEnd : inner;
        QCOMPARE(t->styleSheet(), QString::fromLatin1(style));
        QVERIFY(t->isCheckable());
        QVERIFY(!t->isFlat());
        QCOMPARE(t->minimumSize(), QSize(18, 24));
        QCOMPARE(t->maximumSize(), QSize(18, 24));
    }
    QCOMPARE(e.box()->styleSheet(), QStringLiteral("border:1px solid gray;\n"));
}

void TestBitEditors::validatorBelongsToEditor()
{
    QFETCH(int, bits);
    Editor e = Editor::make(bits);
    auto *validator = qobject_cast<const QRegularExpressionValidator *>(e.box()->validator());
    QVERIFY(validator);
    // Both editors share this pattern of an optional 0x or 0X and up to eight hex digits, so the
    // 8-bit box accepts more digits than fit in its value.
    QCOMPARE(validator->regularExpression().pattern(), QStringLiteral("(0x|0X){0,1}[0-9A-Fa-f]{0,8}"));
    QCOMPARE(validator->regularExpression().patternOptions(), QRegularExpression::NoPatternOption);
    // The QPointer turns null when the validator is destroyed; deleting the editor must delete it,
    // showing the editor owns it. The spy is dropped before the widget it is attached to.
    QPointer<const QValidator> watch(validator);
    e.spy.reset();
    e.widget.reset();
    QVERIFY(watch.isNull());
}

void TestBitEditors::returnInHexBox_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("boxText");
    QTest::addColumn<quint32>("value");
    // Prefixes are stripped from the box text only when Return is pressed; typed case is otherwise
    // kept.
    QTest::newRow("32: 0X prefix dropped") << 32 << "0X1F"
                                           << "1F" << 0x1Fu;
    QTest::newRow("32: 0x prefix dropped") << 32 << "0xdeadbeef"
                                           << "deadbeef" << 0xDEADBEEFu;
    QTest::newRow("32: not reformatted") << 32 << "1f"
                                         << "1f" << 0x1Fu;
    QTest::newRow("32: empty box") << 32 << ""
                                   << "" << 0u;
    // A lone prefix leaves the box empty and the value 0.
    QTest::newRow("32: prefix only") << 32 << "0x"
                                     << "" << 0u;
    // The validator refuses the ninth digit, so only 12345678 is taken.
    QTest::newRow("32: at most 8 digits") << 32 << "123456789"
                                          << "12345678" << 0x12345678u;
    // Only the 1 passes the validator; the other keys are refused.
    QTest::newRow("32: non-hex keys refused") << 32 << "xyz1g"
                                              << "1" << 1u;
    QTest::newRow("32: all ones") << 32 << "FFFFFFFF"
                                  << "FFFFFFFF" << 0xFFFFFFFFu;
    // The 8-bit editor keeps the typed text but takes only the low byte: 0x1FF gives 0xFF, and
    // 123456a5 below gives 0xA5.
    QTest::newRow("8: low byte kept") << 8 << "1ff"
                                      << "1ff" << 0xFFu;
    QTest::newRow("8: 0X prefix dropped") << 8 << "0X1F"
                                          << "1F" << 0x1Fu;
    QTest::newRow("8: eight digits") << 8 << "123456a5"
                                     << "123456a5" << 0xA5u;
    QTest::newRow("8: empty box") << 8 << ""
                                  << "" << 0u;
}

void TestBitEditors::returnInHexBox()
{
    QFETCH(int, bits);
    QFETCH(QString, typed);
    QFETCH(QString, boxText);
    QFETCH(quint32, value);
    const Editor e = Editor::make(bits);
    e.widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(e.widget.get()));
    // Starting from a nonzero value shows that an empty box yields 0 on Return rather than keeping
    // the old value; setValue itself emits nothing.
    e.setValue(0x5A);
    e.typeIntoBox(typed);
    // Typing alone reports no value; only Return does.
    QCOMPARE(e.spy->count(), 0);
    e.pressReturn();
    QCOMPARE(e.box()->text(), boxText);
    QCOMPARE(e.value(), value);
    e.verifyToggles(value);
    QCOMPARE(e.spy->count(), 1);
    QCOMPARE(e.emitted(0), value);
    // After Return the whole box text is left selected.
    QCOMPARE(e.box()->selectedText(), boxText);
}

void TestBitEditors::clickingBit31ReportsOnlyOnReturn()
{
    const Editor e = Editor::make(32);
    e.widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(e.widget.get()));
    // On a fresh editor the click sets only the top bit.
    QTest::mouseClick(e.toggle(31), Qt::LeftButton);
    QCOMPARE(e.toggle(31)->text(), QStringLiteral("1"));
    QVERIFY(e.toggle(31)->isChecked());
    // The box follows the click at once, and the value already holds it, but valueChanged waits
    // for Return.
    QCOMPARE(e.box()->text(), QStringLiteral("80000000"));
    QCOMPARE(e.value(), 0x80000000u);
    QCOMPARE(e.spy->count(), 0);
    e.pressReturn();
    QCOMPARE(e.spy->count(), 1);
    // 2147483648 is 0x80000000, the top bit alone.
    QCOMPARE(e.emitted(0), 2147483648u);
    e.verifyToggles(0x80000000u);
}

void TestBitEditors::clickingTogglesOf8BitEditor()
{
    const Editor e = Editor::make(8);
    e.widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(e.widget.get()));
    e.setValue(0xA5);
    // 0xA5 with bit 0 cleared is 0xA4; the box shows lower-case hex.
    QTest::mouseClick(e.toggle(0), Qt::LeftButton);
    QCOMPARE(e.toggle(0)->text(), QStringLiteral("0"));
    QCOMPARE(e.box()->text(), QStringLiteral("a4"));
    // Bit 6 adds 0x40, giving 0xE4; the second click below removes it again.
    QTest::mouseClick(e.toggle(6), Qt::LeftButton);
    QCOMPARE(e.box()->text(), QStringLiteral("e4"));
    QTest::mouseClick(e.toggle(6), Qt::LeftButton);
    QCOMPARE(e.box()->text(), QStringLiteral("a4"));
    QCOMPARE(e.spy->count(), 0);
    e.verifyToggles(0xA4);
    e.pressReturn();
    QCOMPARE(e.spy->count(), 1);
    QCOMPARE(e.emitted(0), 0xA4u);
}

void TestBitEditors::setValueShowsWithoutSignal_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<quint32>("value");
    QTest::addColumn<QString>("boxText");
    QTest::newRow("8: a5") << 8 << 0xA5u << "a5";
    // Values are zero-padded to the editor's digit count: 0x5 shows as "05".
    QTest::newRow("8: small") << 8 << 0x5u << "05";
    QTest::newRow("32: a5f0") << 32 << 0xA5F0u << "0000a5f0";
    QTest::newRow("32: all ones") << 32 << 0xFFFFFFFFu << "ffffffff";
}

void TestBitEditors::setValueShowsWithoutSignal()
{
    QFETCH(int, bits);
    QFETCH(quint32, value);
    const Editor e = Editor::make(bits);
    e.setValue(value);
    QTEST(e.box()->text(), "boxText");
    QCOMPARE(e.value(), value);
    e.verifyToggles(value);
    QCOMPARE(e.spy->count(), 0);
}

void TestBitEditors::editsAreReportedApartFromReturn_data()
{
    QTest::addColumn<int>("bits");
    QTest::newRow("QBinLineEdit") << 32;
    QTest::newRow("qbinlineedit8") << 8;
}

// A clicked bit and a typed value left with Tab are reported as edits;
// Return reports only the value to write; leaving without typing reports nothing.
void TestBitEditors::editsAreReportedApartFromReturn()
{
    QFETCH(int, bits);
    const Editor e = Editor::make(bits);
    // A second focus target inside the editor's window, so focus can leave the hex box.
    QLineEdit other(e.widget.get());
    // The old string form is used because the signal's argument type differs between the two
    // editors.
    QSignalSpy edits(e.widget.get(), bits == 32 ? SIGNAL(valueEdited(uint)) : SIGNAL(valueEdited(uint8_t)));
    const auto edited = [&](int i) {
        const QVariant v = edits.at(i).at(0);
        return bits == 32 ? v.value<uint>() : v.value<uint8_t>();
    };
    e.widget->show();
    // Focus moves made with setFocus() take effect only in the active window, so the focus-out
    // steps below depend on this.
    QApplication::setActiveWindow(e.widget.get());
    QVERIFY(QTest::qWaitForWindowActive(e.widget.get()));

    // On a fresh editor, clicking bit 3 gives 0x8, reported as an edit at once.
    QTest::mouseClick(e.toggle(3), Qt::LeftButton);
    QCOMPARE(edits.count(), 1);
    QCOMPARE(edited(0), 0x8u);

    e.box()->setFocus();
    e.typeIntoBox("0x3c");
    // Leaving the box after typing reports the typed value as an edit, with its prefix removed.
    other.setFocus();
    QCOMPARE(edits.count(), 2);
    QCOMPARE(edited(1), 0x3Cu);
    QCOMPARE(e.value(), 0x3Cu);
    e.verifyToggles(0x3C);

    e.box()->setFocus();
    // Entering and leaving without typing adds no edit.
    other.setFocus();
    QCOMPARE(edits.count(), 2);

    e.box()->setFocus();
    e.typeIntoBox("5a");
    e.pressReturn();
    // After Return, leaving the box adds no further edit; valueChanged fired exactly once, so the
    // click and the focus-out edits never reached it.
    other.setFocus();
    QCOMPARE(edits.count(), 2);
    QCOMPARE(e.spy->count(), 1);
    QCOMPARE(e.emitted(0), 0x5Au);
}

// QTEST_MAIN creates the application object the widgets need.
QTEST_MAIN(TestBitEditors)
#include "tst_biteditors.moc"
