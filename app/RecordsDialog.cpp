// SPDX-License-Identifier: Apache-2.0
#include "RecordsDialog.h"

#include "files/SafeFileWriter.h"
#include "records/JobRecordFacts.h"
#include "records/RecordFormat.h"
#include "records/RecordReader.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// The order must match rowTexts(); the table's column count, 13, is taken from this list's size.
QStringList columnTitles()
{
    return {RecordsDialog::tr("Started (UTC)"), RecordsDialog::tr("Kind"),     RecordsDialog::tr("Result"),
            RecordsDialog::tr("Station"),       RecordsDialog::tr("Link"),     RecordsDialog::tr("Adapter"),
            RecordsDialog::tr("Chip"),          RecordsDialog::tr("Image"),    RecordsDialog::tr("SHA-256"),
            RecordsDialog::tr("CRC-32"),        RecordsDialog::tr("Duration"), RecordsDialog::tr("Failed at"),
            RecordsDialog::tr("Failure")};
}

QStringList rowTexts(const JobRecord &record)
{
    // The T becomes a space and chopped(1) drops the last character, so a time text ending in a
    // zone letter shows without it.
    return {JobRecord::timeText(record.started).replace('T', ' ').chopped(1),
            record.jobKind,
            JobRecord::resultName(record.result),
            record.station,
            record.linkKind,
            record.linkPath,
            record.chipId,
            record.imageName,
            record.imageSha256,
            record.imageCrc32,
            RecordsDialog::tr("%1 ms").arg(record.durationMs),
            record.failureStep,
            record.failureText};
}
} // namespace

// The reader is a child of the dialog, and finished is connected before the first refresh(), so
// the first answer reaches showRecords().
RecordsDialog::RecordsDialog(const QString &databasePath, QWidget *parent)
    : QDialog(parent), path(databasePath), reader(new RecordReader(this))
{
    setObjectName("recordsDialog");
    setWindowTitle(tr("Records"));
    buildForm();
    connect(reader, &RecordReader::finished, this, &RecordsDialog::showRecords);
    refresh();
}

// QDialog's destructor hides the dialog, and a line edit losing the focus
// then says its editing finished: by then this part of the dialog is gone.
RecordsDialog::~RecordsDialog()
{
    sinceEdit->disconnect(this);
    imageEdit->disconnect(this);
}

void RecordsDialog::buildForm()
{
    sinceEdit = new QLineEdit(this);
    sinceEdit->setObjectName("sinceEdit");
    sinceEdit->setPlaceholderText(tr("e.g. 7d, 12h, 30m or 2026-12-13"));
    sinceEdit->setToolTip(tr("Records started since this date or time (UTC unless a zone is given), or within "
                             "this span back from now"));
    kindBox = new QComboBox(this);
    kindBox->setObjectName("kindBox");
    // The item data, not the shown text, goes into the filter, so the translated "any" never
    // reaches it; each kind uses its constant as both text and data.
    kindBox->addItem(tr("any"), QString());
    for (const char *kind :
         {JobRecordFacts::Flash, JobRecordFacts::Otp, JobRecordFacts::CrcCheck, JobRecordFacts::Mbist,
          JobRecordFacts::RfContinuous, JobRecordFacts::RfBer, JobRecordFacts::RfKmod})
        kindBox->addItem(kind, QString(kind));
    resultBox = new QComboBox(this);
    resultBox->setObjectName("resultBox");
    resultBox->addItem(tr("any"), QString());
    // Results use resultName() as text and data, the same names the Result column shows.
    for (JobRecord::Result result : {JobRecord::Result::Ok, JobRecord::Result::Failed, JobRecord::Result::Stopped})
        resultBox->addItem(JobRecord::resultName(result), JobRecord::resultName(result));
    imageEdit = new QLineEdit(this);
    imageEdit->setObjectName("imageEdit");
    imageEdit->setPlaceholderText(tr("SHA-256 of the image, 64 hex digits"));

    auto *filters = new QFormLayout();
    filters->addRow(tr("Since:"), sinceEdit);
    auto *choices = new QHBoxLayout();
    choices->addWidget(kindBox, 1);
    choices->addWidget(new QLabel(tr("Result:"), this));
    choices->addWidget(resultBox, 1);
    filters->addRow(tr("Kind:"), choices);
    filters->addRow(tr("Image SHA-256:"), imageEdit);

    table = new QTableWidget(0, columnTitles().size(), this);
    table->setObjectName("recordsTable");
    table->setHorizontalHeaderLabels(columnTitles());
    // The table is read-only and selects whole rows.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);

    statusLabel = new QLabel(this);
    statusLabel->setObjectName("recordsStatus");
    statusLabel->setWordWrap(true);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton *refreshButton = buttons->addButton(tr("Refresh"), QDialogButtonBox::ActionRole);
    refreshButton->setObjectName("refreshButton");
    exportButton = buttons->addButton(tr("Export..."), QDialogButtonBox::ActionRole);
    exportButton->setObjectName("exportButton");
    exportButton->setToolTip(tr("Write the records listed to a CSV file"));
    // The Close button is the box's reject role, so it rejects the dialog.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(refreshButton, &QPushButton::clicked, this, &RecordsDialog::refresh);
    connect(exportButton, &QPushButton::clicked, this, &RecordsDialog::askAndExport);
    // The line edits re-read on editingFinished (Enter or loss of focus), not on each key; the
    // combo boxes re-read on every change of choice.
    connect(sinceEdit, &QLineEdit::editingFinished, this, &RecordsDialog::refresh);
    connect(imageEdit, &QLineEdit::editingFinished, this, &RecordsDialog::refresh);
    connect(kindBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &RecordsDialog::refresh);
    connect(resultBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &RecordsDialog::refresh);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(table, 1);
    layout->addWidget(statusLabel);
    layout->addWidget(buttons);
    // The size follows the font: 140 average characters wide and 30 lines high.
    resize(fontMetrics().averageCharWidth() * 140, fontMetrics().height() * 30);
}

// On the first bad field this returns false with `filter` only partly filled and the reason in the
// status label.
bool RecordsDialog::readFilter(RecordFilter *filter)
{
    const QString since = sinceEdit->text().trimmed();
    if (!since.isEmpty()) {
        // The current UTC time is passed, so a span such as 7d counts back from the moment of this
        // refresh.
        filter->since = RecordFilter::parseSince(since, QDateTime::currentDateTimeUtc());
        if (!filter->since.isValid()) {
            statusLabel->setText(tr("Since: \"%1\" is neither a date, a date and time, nor a span such as 30m, 12h "
                                    "or 7d.")
                                     .arg(since));
            return false;
        }
    }
    const QString image = imageEdit->text().trimmed();
    // The check runs on the text as typed; the filter then always carries lowercase digits, so an
    // uppercase entry gives the same filter.
    if (!image.isEmpty() && !RecordFilter::isSha256(image)) {
        statusLabel->setText(tr("Image SHA-256: 64 hex digits are needed."));
        return false;
    }
    filter->imageSha256 = image.toLower();
    filter->kind = kindBox->currentData().toString();
    filter->result = resultBox->currentData().toString();
    // The newest ShownRecords (1000) at most are asked for.
    filter->limit = ShownRecords;
    return true;
}

void RecordsDialog::refresh()
{
    RecordFilter filter;
    // With a bad filter the previous listing stays in the table, but listed() is still emitted so
    // a caller waiting for the read sees it end.
    if (!readFilter(&filter)) {
        emit listed();
        return;
    }
    statusLabel->setText(tr("Reading %1 ...").arg(QDir::toNativeSeparators(path)));
    // The read runs apart from this call; its answer arrives through the finished signal in
    // showRecords().
    reader->read(path, filter);
}

void RecordsDialog::showRecords(const QVector<JobRecord> &found, const QString &error)
{
    // The records are kept for listedRecords() and for export.
    records = found;
    // Setting the count to zero first discards every old item before the new rows are sized; each
    // cell then gets a new item, which the table owns.
    table->setRowCount(0);
    table->setRowCount(records.size());
    for (int row = 0; row < records.size(); ++row) {
        const QStringList texts = rowTexts(records[row]);
        for (int column = 0; column < texts.size(); ++column) {
            auto *item = new QTableWidgetItem(texts[column]);
            // The tooltip repeats the cell so a long value stays readable in a narrow column.
            item->setToolTip(texts[column]);
            table->setItem(row, column, item);
        }
    }
    table->resizeColumnsToContents();
    if (!error.isEmpty())
        statusLabel->setText(tr("Records not read: %1").arg(error));
    else if (records.size() >= ShownRecords)
        statusLabel->setText(tr("The newest %1 records that match.").arg(records.size()));
    else
        statusLabel->setText(tr("%n record(s) match.", nullptr, records.size()));
    // Export is offered only while the table lists something.
    exportButton->setEnabled(!records.isEmpty());
    emit listed();
}

bool RecordsDialog::exportCsv(const QString &file, QString *failure)
{
    // The records last listed are written, not re-read, so filter edits not yet applied are not
    // reflected in the file.
    return SafeFileWriter::writeFile(file, RecordFormat::csv(records), failure);
}

void RecordsDialog::askAndExport()
{
    QFileDialog dialog(this, tr("Export Records"), QDir::home().filePath("records.csv"), tr("CSV files (*.csv)"));
    dialog.setObjectName("recordsExportFileDialog");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The csv suffix is added when the chosen name has none; a cancelled dialog or one with no
    // selection leaves everything as it was.
    dialog.setDefaultSuffix("csv");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString file = dialog.selectedFiles().first();
    QString failure;
    if (exportCsv(file, &failure))
        statusLabel->setText(tr("%n record(s) written to %1.", nullptr, records.size()).arg(file));
    else
        QMessageBox::warning(this, tr("Export Records"), tr("Records not exported: %1").arg(failure));
}
