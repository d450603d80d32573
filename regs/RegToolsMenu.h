// SPDX-License-Identifier: Apache-2.0
#ifndef REGTOOLSMENU_H
#define REGTOOLSMENU_H

#include "regs/RegCurrentValues.h"
#include "regs/RegDiff.h"
#include "regs/RegExport.h"
#include "regs/RegWriteHistory.h"

#include <QObject>
#include <QPointer>
#include <QVector>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class QWidget;
class RegBank;
class RegWatch;

// The register tools a page offers in its menu, on the page's bank: compare
// with a dump file and take its values as pending values, export the values,
// watch the selected registers while the page shows, undo the last writes
// and show their history. The page attaches it and shows what it reports;
// the work is done by the register engine.
class RegToolsMenu : public QObject
{
    Q_OBJECT

public:
    using RowsProvider = std::function<QVector<int>()>;

    RegToolsMenu(QWidget *page, RegBank &bank, RowsProvider selectedRows);
    ~RegToolsMenu() override;

    // Appends the actions to the menu, after a separator.
    void addTo(QMenu *menu);
    // The actions' texts again, in the language now installed.
    void retranslate();

    // What the actions do once the dialogs have chosen a file.
    bool compareWith(const QString &dumpPath);
    // The compared dump's values become pending values; nothing is written.
    void loadComparedDump();
    // Forgets the compared dump; its marks go.
    void stopComparing();
    bool isComparing() const { return !comparedValues.isEmpty(); }
    bool exportTo(const QString &path, RegExport::Format format);
    void setWatching(bool on);
    bool undo();

    const RegValueMap &dumpValues() const { return comparedValues; }
    const QVector<RegDiff::Difference> &differences() const { return comparedDifferences; }
    bool isWatching() const;
    RegWriteHistory &history() { return writes; }
    int watchInterval() const { return intervalMs; }
    void setWatchInterval(int milliseconds) { intervalMs = milliseconds; }

    QAction *compareAction() const { return compare; }
    QAction *loadDumpAction() const { return loadDump; }
    QAction *exportAction() const { return exportValues; }
    QAction *watchAction() const { return watchToggle; }
    QAction *undoAction() const { return undoLast; }
    QAction *historyAction() const { return showHistory; }

    // Export format named by the file's suffix (.h, .json, .csv).
    static std::optional<RegExport::Format> formatOfPath(const QString &path);

signals:
    // After each comparison, and when the bank's values changed it.
    void compared();
    // The first value the watch read of a register.
    void watchStarted(int row, quint32 value);
    // A watched register changed; `fields` index its fields that did.
    void watchedChange(int row, quint32 previous, quint32 value, const QVector<int> &fields);
    // The watch ended; `message` says why when it was not asked to.
    void watchStopped(const QString &message);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void makeActions();
    void chooseDumpToCompare();
    void chooseExportFile();
    void openHistory();
    void refreshActions();
    void refreshDifference(int row);
    void warn(const QString &text);

    QWidget *page;
    RegBank &bank;
    RowsProvider selectedRows;
    RegWriteHistory writes;
    std::unique_ptr<RegWatch> watcher;
    QVector<int> watchedRows;
    int intervalMs;
    RegValueMap comparedValues;
    QVector<RegDiff::Difference> comparedDifferences;
    QAction *compare = nullptr;
    QAction *loadDump = nullptr;
    QAction *exportValues = nullptr;
    QAction *watchToggle = nullptr;
    QAction *undoLast = nullptr;
    QAction *showHistory = nullptr;
};

#endif // REGTOOLSMENU_H
