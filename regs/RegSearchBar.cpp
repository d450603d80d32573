// SPDX-License-Identifier: Apache-2.0
#include "regs/RegSearchBar.h"

#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QShortcut>
#include <QSplitter>
#include <QVBoxLayout>

RegSearchBar::RegSearchBar(QListWidget *list)
    : regList(list), box(new QLineEdit(this)), problemsMarker(new QLabel(this))
{
    setObjectName(QStringLiteral("regListPanel"));
    // Must run before the list is added to this bar's layout below: adding it there reparents the
    // list, and then its old splitter or parent layout can no longer find it to put this bar in
    // its place.
    takePlaceOf(list);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(box);
    layout->addWidget(problemsMarker);
    layout->addWidget(list);

    box->setObjectName(QStringLiteral("regSearchLineEdit"));
    box->setClearButtonEnabled(true);
    applyTexts();
    // Escape clears the box only while the box itself has focus. Clearing emits textChanged, which
    // runs applyFilter, so every row shows again.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), box, nullptr, nullptr, Qt::WidgetShortcut);
    connect(escape, &QShortcut::activated, box, &QLineEdit::clear);
    connect(box, &QLineEdit::textChanged, this, &RegSearchBar::applyFilter);

    problemsMarker->setObjectName(QStringLiteral("regProblemsLabel"));
    problemsMarker->setStyleSheet(QStringLiteral("color: rgb(176, 80, 0); font-weight: bold;"));
    problemsMarker->setWordWrap(true);
    // The marker stays hidden until showProblems gets a non-empty list.
    problemsMarker->hide();
    // Laying out a filtered list of thousands of entries would otherwise ask
    // each entry for its size on every keystroke.
    list->setUniformItemSizes(true);
}

void RegSearchBar::setIndex(const RegSearchIndex &index)
{
    // The index is swapped and the list is filtered again at once, so the text already in the box
    // applies to the new rows.
    searchIndex = index;
    applyFilter();
}

void RegSearchBar::applyTexts()
{
    box->setPlaceholderText(tr("Search name, address, field"));
    box->setToolTip(tr("Shows the registers whose name, field names or descriptions contain every word typed, "
                       "or whose address a word gives (22, 0x22 or 22h). Escape clears the search."));
}

void RegSearchBar::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        applyTexts();
        // Builds the translated count and tool tip again from the problems kept at the last call.
        showProblems(shownProblems, problemsFile);
    }
    QWidget::changeEvent(event);
}

void RegSearchBar::showProblems(const QVector<RegFileProblem> &problems, const QString &fileName)
{
    shownProblems = problems;
    problemsFile = fileName;
    if (problems.isEmpty()) {
        problemsMarker->hide();
        return;
    }
    QStringList lines;
    // Only the first ProblemsListed entries go into the tool tip. For example, 55 problems give 40
    // lines and then "... and 15 more".
    for (int i = 0; i < problems.size() && i < ProblemsListed; ++i)
        lines << problems.at(i).toText(fileName);
    if (problems.size() > ProblemsListed)
        lines << tr("... and %1 more (tarnlink-cli reg check lists them all)").arg(problems.size() - ProblemsListed);
    // The marker itself gives only the count; the lines are in its tool tip.
    problemsMarker->setText(problems.size() == 1 ? tr("1 problem in this file")
                                                 : tr("%1 problems in this file").arg(problems.size()));
    problemsMarker->setToolTip(lines.join(QLatin1Char('\n')));
    problemsMarker->show();
}

// Only rows whose state changes are touched: each change lays the list out again.
void RegSearchBar::applyFilter()
{
    const int count = regList->count();
    // Every row starts hidden. Matching rows at or past the list's count are ignored, so a longer
    // index never indexes out of range, and list rows with no index entry stay hidden.
    QVector<bool> shown(count, false);
    for (int row : searchIndex.matchingRows(box->text())) {
        if (row < count)
            shown[row] = true;
    }
    bool changed = false;
    for (int row = 0; row < count; ++row) {
        // Hidden and meant to show, or shown and meant to hide, are the two cases where the state
        // differs from what it should be.
        if (regList->isRowHidden(row) == shown.at(row)) {
            regList->setRowHidden(row, !shown.at(row));
            changed = true;
        }
    }
    // Laid out at once: left to the event loop, the layout and the first
    // paint of a list of thousands cost several times as much.
    if (changed)
        regList->doItemsLayout();
    // Keeps the current entry in view, but only if the filter left it visible.
    if (QListWidgetItem *current = regList->currentItem(); current && !current->isHidden())
        regList->scrollToItem(current);
}

void RegSearchBar::takePlaceOf(QListWidget *list)
{
    QWidget *parent = list->parentWidget();
    setSizePolicy(list->sizePolicy());
    // In a splitter the bar is inserted at the list's index; the list leaves the splitter once the
    // bar's layout takes it.
    if (auto *splitter = qobject_cast<QSplitter *>(parent))
        splitter->insertWidget(splitter->indexOf(list), this);
    else if (parent && parent->layout()) {
        // replaceWidget returns the layout item that held the list, and the caller owns it.
        // Deleting the item frees the item, not the list. If the parent is neither a splitter nor
        // has a layout, the bar is not placed anywhere.
        delete parent->layout()->replaceWidget(list, this);
    }
}
