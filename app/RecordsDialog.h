// SPDX-License-Identifier: Apache-2.0
#ifndef RECORDSDIALOG_H
#define RECORDSDIALOG_H

#include "records/JobRecord.h"
#include "records/RecordFilter.h"

#include <QDialog>
#include <QString>
#include <QVector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class RecordReader;

// The "Records" view: the newest job records of a database in a table,
// filtered as the command-line tool filters them (since, kind, result,
// image SHA-256), read on a thread of their own, and exported as CSV.
class RecordsDialog : public QDialog
{
    Q_OBJECT
public:
    // The table lists at most this many records, the newest.
    static constexpr int ShownRecords = 1000;

    explicit RecordsDialog(const QString &databasePath, QWidget *parent = nullptr);
    ~RecordsDialog() override;

    // Reads again with the filters as they stand.
    void refresh();
    const QVector<JobRecord> &listedRecords() const { return records; }
    // The listed records as CSV into `path`, replaced only when complete.
    bool exportCsv(const QString &path, QString *failure);

signals:
    // A read ended and the table shows its answer (or why there is none).
    void listed();

private:
    void buildForm();
    // The filters, or false with the reason shown.
    bool readFilter(RecordFilter *filter);
    void showRecords(const QVector<JobRecord> &found, const QString &error);
    void askAndExport();

    const QString path;
    RecordReader *reader;
    QLineEdit *sinceEdit;
    QComboBox *kindBox;
    QComboBox *resultBox;
    QLineEdit *imageEdit;
    QTableWidget *table;
    QLabel *statusLabel;
    QPushButton *exportButton;
    QVector<JobRecord> records;
};

#endif // RECORDSDIALOG_H
