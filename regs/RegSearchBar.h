// SPDX-License-Identifier: Apache-2.0
#ifndef REGSEARCHBAR_H
#define REGSEARCHBAR_H

#include "regs/RegFileProblem.h"
#include "regs/RegSearchIndex.h"

#include <QVector>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;

// Above a register list: a search box that filters the list as the
// engineer types (Escape clears it) and a marker for what the definition
// file's reader dropped or bent, listed in its tool tip. Takes the list's
// place in its parent and holds the list below itself.
class RegSearchBar : public QWidget
{
    Q_OBJECT

public:
    explicit RegSearchBar(QListWidget *list);

    QLineEdit *searchBox() const { return box; }
    QLabel *problemsLabel() const { return problemsMarker; }

    // One entry per list row, in list order.
    void setIndex(const RegSearchIndex &index);
    // Shown once, never in the way; nothing is shown for a valid file.
    void showProblems(const QVector<RegFileProblem> &problems, const QString &fileName);
    // Hides the rows the search box's text does not match.
    void applyFilter();

    static constexpr int ProblemsListed = 40;

protected:
    void changeEvent(QEvent *event) override;

private:
    void takePlaceOf(QListWidget *list);
    void applyTexts();

    QListWidget *regList;
    QLineEdit *box;
    QLabel *problemsMarker;
    RegSearchIndex searchIndex;
    // Kept to say the count again after a change of language.
    QVector<RegFileProblem> shownProblems;
    QString problemsFile;
};

#endif // REGSEARCHBAR_H
