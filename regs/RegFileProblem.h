// SPDX-License-Identifier: Apache-2.0
#ifndef REGFILEPROBLEM_H
#define REGFILEPROBLEM_H

#include <QString>

// Something an input file of the register assistant (a definition or dump
// file) says that the reader dropped or bent. Valid files have none.
struct RegFileProblem
{
    int line = 0;          // counted from 1; 0 when no single line holds it
    QString text;          // what was dropped or bent, and why
    bool badValue = false; // a dump value that is not a number or does not fit

    // "<file>:<line>: <text>", without the line when there is none.
    QString toText(const QString &file) const;
};

#endif // REGFILEPROBLEM_H
