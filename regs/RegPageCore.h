// SPDX-License-Identifier: Apache-2.0
#ifndef REGPAGECORE_H
#define REGPAGECORE_H

#include "regs/RegAccess.h"
#include "regs/RegBank.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPoint>
#include <QSet>
#include <QTimer>
#include <QVector>
#include <functional>
#include <memory>

class QAction;
class QHID_Basic_Class;
class QImgPushButton;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class RegSearchBar;
class RegToolsMenu;
class QTableWidget;
class QTableWidgetItem;
class QWidget;

// The widgets of a register page form; both page widths have the same names.
struct RegPageWidgets
{
    QListWidget *regListWidget = nullptr;
    QLabel *regNameValLabel = nullptr;
    QLabel *regTypeValLabel = nullptr;
    QLabel *regAddrValLabel = nullptr;
    QLabel *regAttrValLabel = nullptr;
    QImgPushButton *loadRegsPushBtn = nullptr;
    QImgPushButton *dumpRegsPushBtn = nullptr;
    QImgPushButton *readRegsPushButton = nullptr;
    QImgPushButton *writeRegsPushButton = nullptr;
    QImgPushButton *readAllRegsPushButton = nullptr;
    QImgPushButton *writeAllRegsPushButton = nullptr;
    QTableWidget *regTableWidget = nullptr;
    QLabel *regStateLabel = nullptr;
    QPlainTextEdit *plainTextEdit_log = nullptr;
    // Shows a register value in the page's bit editor without a signal.
    std::function<void(quint32)> showInBitEditor;
    // Gives the bit editor the look of a value the chip did not give, with the reason.
    std::function<void(bool, const QString &)> markBitEditor;
    // Makes the bit editor report a value typed into its hex box and not yet taken.
    std::function<void()> finishBitEditorEditing;

    template<class Ui>
    static RegPageWidgets of(Ui &ui)
    {
        RegPageWidgets w;
        w.regListWidget = ui.regListWidget;
        w.regNameValLabel = ui.regNameValLabel;
        w.regTypeValLabel = ui.regTypeValLabel;
        w.regAddrValLabel = ui.regAddrValLabel;
        w.regAttrValLabel = ui.regAttrValLabel;
        w.loadRegsPushBtn = ui.loadRegsPushBtn;
        w.dumpRegsPushBtn = ui.dumpRegsPushBtn;
        w.readRegsPushButton = ui.readRegsPushButton;
        w.writeRegsPushButton = ui.writeRegsPushButton;
        w.readAllRegsPushButton = ui.readAllRegsPushButton;
        w.writeAllRegsPushButton = ui.writeAllRegsPushButton;
        w.regTableWidget = ui.regTableWidget;
        w.regStateLabel = ui.regStateLabel;
        w.plainTextEdit_log = ui.plainTextEdit_log;
        w.showInBitEditor = [editor = ui.binHexLineEdit](quint32 value) { editor->setValue(value); };
        w.markBitEditor = [editor = ui.binHexLineEdit](bool unknown, const QString &why) {
            editor->setUnknownLook(unknown, why);
        };
        w.finishBitEditorEditing = [editor = ui.binHexLineEdit] { editor->finishEditing(); };
        return w;
    }
};

// What the 32-bit and the 8-bit register page do, on the widgets of their
// forms. The register commands themselves run in a RegBank; this shows what
// the bank holds, marks what the chip has not given or taken, and turns
// failures into warning boxes and log lines.
class RegPageCore : public QObject
{
    Q_OBJECT

public:
    RegPageCore(QWidget *page, const RegPageWidgets &widgets, const QString &iniFile);
    ~RegPageCore() override;

    RegBank &bank() { return registerBank; }
    QHID_Basic_Class *device() const { return registerBank.access().device(); }
    void setDevice(QHID_Basic_Class *device) { registerBank.setDevice(device); }
    bool autoWrite() const { return autoWriteOn; }
    void setAutoWrite(bool on) { autoWriteOn = on; }
    bool errorFlag() const { return lastAccessFailed; }
    QMenu *contextMenu() const { return menu; }
    RegSearchBar *searchPanel() const { return searchBar; }
    // Compare, export, watch, undo and history, in the context menu.
    RegToolsMenu *tools() const { return toolsMenu.get(); }
    QAction *stopComparingAction() const { return stopComparing; }

    int currentRow() const;
    void setCurrentRow(int row);

    bool readReg(quint32 address, quint32 *value);
    bool writeReg(quint32 address, quint32 value);

    void popUpMenu(const QPoint &pos);
    void showRegister(int row);
    // The texts made here, again in the language now installed.
    void retranslate();
    void updateFieldsFromValue(quint32 value);
    void composeValueFromFields();
    void readCurrent();
    void readSelected();
    void writeSelected();
    void readAll();
    void writeAll();
    void load();
    void dump();
    // A value given in the bit editor (a bit clicked, a value typed and left)
    // becomes the shown register's pending value; nothing is written.
    void applyEditedValue(quint32 value);
    // Appends "[hh:mm:ss.zzz]" and the text to the page's log.
    void appendLog(const QString &text);

    // The menu's actions, in order: read selected, write selected, read all, write all.
    QAction *menuAction(int index) const;

signals:
    // Return was pressed in one of the field value boxes.
    void fieldBoxReturnPressed();

private:
    struct FieldRow
    {
        QLabel *name;
        QLabel *range;
        QLineEdit *box;
        QLabel *description;
    };
    enum class Mark { None, Unchanged, Changed, Refused };

    void setUpWidgets();
    void applyEditedBox(QLineEdit *box);
    void commitEdits();
    void refreshEntryLook(int row);
    void showKnowledge(int row);
    QString entryToolTip(int row) const;
    QString stateText(int row) const;
    QString spaceText() const;
    QString registerLabel(quint32 address) const;
    void fillRegisterList();
    void buildMenu();
    void applyMenuTexts();
    void showNames(const RegDetails &details);
    void showDumpHeaderTexts(QTableWidgetItem *header) const;
    FieldRow fieldRow(int row);
    void showFieldBoxes(const RegValueRecord &record);
    void finishCommand(int row);
    bool tracked(bool ok);
    QVector<int> selectedRows() const;
    quint32 currentAddress() const;
    std::optional<RegValueRecord> currentRecord() const;
    void followAccess(int row);
    void mirrorRecord(int row);
    void showFailure(RegAccessResult result, quint32 address);
    void markBox(QLineEdit *box, Mark mark) const;
    void showComparison();
    void showDumpColumn();
    QString diffText(int row) const;
    void takeWatchedValue(int row, quint32 value);
    void flashFields(const QVector<int> &fields);
    void endFlashes();
    void endAllFlashes();
    std::optional<quint32> fieldBoxValue(QLineEdit *box, const RegBitRange &range);
    bool allFieldBoxesTaken();

    QWidget *page;
    RegPageWidgets widgets;
    RegBank registerBank;
    QMenu *menu = nullptr;
    RegSearchBar *searchBar = nullptr;
    QVector<FieldRow> fieldRows;
    std::unique_ptr<RegToolsMenu> toolsMenu; // after the bank: it works on it
    QAction *stopComparing = nullptr;
    QSet<int> differingRows;
    QHash<int, qint64> flashEnds; // field row -> end of its watch highlight, on flashClock
    QElapsedTimer flashClock;
    QTimer flashTimer;
    int shownRow = -1;        // the register whose values the widgets show
    bool unknownLook = false; // the shown values did not come from the chip
    bool autoWriteOn = true;
    bool lastAccessFailed = false;
};

#endif // REGPAGECORE_H
