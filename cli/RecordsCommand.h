// SPDX-License-Identifier: Apache-2.0
#ifndef RECORDSCOMMAND_H
#define RECORDSCOMMAND_H

#include "CliExit.h"

#include <QCoreApplication>
#include <QString>

struct CliContext;
struct RecordFilter;

// "records" lists the job records of the database, filtered, as text, CSV
// or JSON; "records export FILE --csv" writes them to a file.
class RecordsCommand
{
    Q_DECLARE_TR_FUNCTIONS(RecordsCommand)

public:
    static CliExit run(const CliContext &context);

private:
    // False with the option's problem in *error.
    static bool filterFromRequest(const CliContext &context, RecordFilter *filter, QString *error);
};

#endif // RECORDSCOMMAND_H
