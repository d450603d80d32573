// SPDX-License-Identifier: Apache-2.0
#include "RecordsCommand.h"

#include "CliContext.h"
#include "CliOutput.h"
#include "CliRecording.h"
#include "CliRequest.h"
#include "CliResult.h"

#include "files/SafeFileWriter.h"
#include "records/RecordFilter.h"
#include "records/RecordFormat.h"
#include "records/RecordStore.h"

#include <QFileInfo>
#include <QJsonArray>

namespace {
// Prints the result and hands back its exit code, so each failure path in run() can return in one
// statement.
CliExit report(const CliContext &context, const CliResult &result)
{
    context.output.result(result);
    return result.exit;
}
} // namespace

bool RecordsCommand::filterFromRequest(const CliContext &context, RecordFilter *filter, QString *error)
{
    const CliRequest &request = context.request;
    if (request.isSet("since")) {
        // Spans are measured back from the current UTC time, so 7d means the last seven days from
        // now. An invalid date means the text could not be read as a date or a span.
        filter->since = RecordFilter::parseSince(request.value("since"), QDateTime::currentDateTimeUtc());
        if (!filter->since.isValid()) {
            *error = tr("--since takes a date, a date and time (ISO 8601, UTC unless a zone is given) "
                        "or a span such as 30m, 12h, 7d, not \"%1\"")
                         .arg(request.value("since"));
            return false;
        }
    }
    if (request.isSet("result")) {
        JobRecord::Result result;
        // The parsed value is discarded; the parse only validates the text, and the filter keeps
        // the option's text as given.
        if (!JobRecord::parseResult(request.value("result"), &result)) {
            *error = tr("--result takes ok, failed or stopped, not \"%1\"").arg(request.value("result"));
            return false;
        }
        filter->result = request.value("result");
    }
    if (request.isSet("image")) {
        if (!RecordFilter::isSha256(request.value("image"))) {
            *error = tr("--image takes the image's SHA-256, 64 hex digits, not \"%1\"").arg(request.value("image"));
            return false;
        }
        // The digest is lowered so that it matches whatever case of hex digits was typed.
        filter->imageSha256 = request.value("image").toLower();
    }
    filter->kind = request.value("kind");
    return true;
}

CliExit RecordsCommand::run(const CliContext &context)
{
    const QString name = context.request.command()->name;
    const bool exporting = name == "records export";
    RecordFilter filter;
    QString error;
    if (!filterFromRequest(context, &filter, &error))
        return report(context, CliResult::failure(name, CliExit::Usage, error));
    // All usage errors are checked before the database is touched: filter options first, then
    // export without --csv, then --csv together with --json.
    if (exporting && !context.request.isSet("csv"))
        return report(context, CliResult::failure(name, CliExit::Usage, tr("records export writes CSV: add --csv")));
    if (context.request.isSet("csv") && context.output.isJson())
        return report(context, CliResult::failure(name, CliExit::Usage, tr("--csv and --json: choose one")));

    // With a server, the local file holds this station's records.
    const QString path = CliRecording::destination(context.request).localPath;
    QVector<JobRecord> records;
    // Reading creates no database where none is.
    if (QFileInfo::exists(path)) {
        RecordStore store(path);
        if (!store.find(filter, &records))
            return report(context, CliResult::failure(name, CliExit::Usage, store.lastError()));
    }
    QJsonObject fields{{"database", path}, {"count", records.size()}};

    if (exporting) {
        // The export's first argument is the output file. A write failure is reported as a usage
        // failure, with the database and count fields attached.
        const QString file = context.request.arguments().at(0);
        if (!SafeFileWriter::writeFile(file, RecordFormat::csv(records), &error))
            return report(context, CliResult::failure(name, CliExit::Usage, error, fields));
        fields.insert("file", file);
        return report(context,
                      CliResult::success(name, tr("%1 records written to %2").arg(records.size()).arg(file), fields));
    }
    if (context.request.isSet("csv")) {
        // Plain CSV output drops the last character of the CSV text and returns without sending a
        // result object.
        context.output.plain(QString::fromUtf8(RecordFormat::csv(records)).chopped(1));
        return CliExit::Success;
    }
    QJsonArray list;
    QStringList lines;
    for (const JobRecord &record : records) {
        list.append(RecordFormat::json(record));
        lines << RecordFormat::textLine(record);
    }
    fields.insert("records", list);
    // When nothing matches, the text names the database path so that the user can see which file
    // was searched.
    const QString text = lines.isEmpty() ? tr("no job records match (%1)").arg(path) : lines.join('\n');
    return report(context, CliResult::success(name, text, fields));
}
