// SPDX-License-Identifier: Apache-2.0
#ifndef RF_TEST_H
#define RF_TEST_H

#include "KmodCalibration.h"
#include "PacketTimeSeries.h"

#include "records/JobRecordFacts.h"

#include <QString>
#include <QThread>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class LinkRequirement;
class QButtonGroup;
class QHID_Basic_Class;
class QSettings;
class QWorkThread;
class RfParameterCommands;
class RfProcedure;
struct ContinuousTestConfig;
struct RfParameters;

namespace Ui {
class RF_Test;
}

// RF test page: basic RF parameters, the continuous transmission test,
// KMOD calibration and the BER test, with a log. The procedures live in
// the rftest engine; the page reads its form, guards the device and logs.
class RF_Test : public QWidget
{
    Q_OBJECT
public:
    explicit RF_Test(QHID_Basic_Class *device, QWidget *parent = nullptr);
    ~RF_Test() override;

    void setDevice(QHID_Basic_Class *device);
    QHID_Basic_Class *currentDevice() const { return device; }
    void loadSettings(QSettings *settings);
    void saveSettings(QSettings *settings);
    // Gets the record of each continuous test, BER and KMOD run as it ends.
    void setRecordSink(const JobRecordSink &sink) { recordSink = sink; }
    void setTestButtonsEnabled(bool enabled);
    // The continuous test runs (it ends only by Stop).
    bool continuousTestRunning() const;

    bool setChannel(uint32_t channel);
    bool setOutputPower(uint32_t power);
    bool setArc(uint32_t arc);
    bool setArd(uint32_t ard);
    bool setDataRate(int index);
    // The log as text, each line ended by CRLF, in the local 8-bit encoding.
    bool saveLogFile(const QString &fileName, QString *failure = nullptr);
    // The last (or running) continuous test's figures as they came in.
    const PacketTimeSeries &statistics() const { return statisticsSeries; }
    bool saveStatisticsCsv(const QString &fileName, QString *failure = nullptr);
    bool saveChartPng(const QString &fileName, QString *failure = nullptr);

signals:
    void startReceiveBurst();

public slots:
    void printUiLog(QString msg);

protected:
    void changeEvent(QEvent *event) override;

private slots:
    void on_pushButton_berTest_clicked();
    void on_pushButton_updatePara_clicked();
    void on_pushButton_continuous_test_clicked();
    void on_pushButton_continuous_stop_clicked();
    void on_pushButton_kmod_2m_clicked();
    void on_pushButton_kmod_1m_clicked();
    void on_pushButton_kmod_250k_clicked();
    void on_pushButton_savelog_clicked();
    void on_pushButton_clearlog_clicked();

private:
    void setUpForm();
    // The checks before a device operation; false (with the warning shown)
    // when it must not run.
    bool checkConnected();
    bool checkNotBusy();
    // Refuses (box and log) an operation the link in use cannot carry,
    // before anything is sent.
    bool checkLink(const LinkRequirement &requirement);
    // A warning box whose text also goes to the log, which outlives it.
    void warnAndLog(const char *title, const QString &text);
    // Names, above the form, the operations the link in use cannot run.
    void showLinkNotice();
    // Common frame: busy and buttons locked around `steps`.
    void runLocked(const std::function<void()> &steps);
    void runKmod(KmodCalibration::Rate rate);
    JobRecord beginRecord(const char *kind) const;
    // Ends `record` and hands it on; empty figures leave its figures empty.
    void finishRecord(JobRecord record, JobRecord::Result outcome, const QString &step, const QString &text,
                      const QJsonObject &figures);
    // A procedure's record: its figures, and on failure its log as the text.
    void finishProcedureRecord(const JobRecord &record, bool ok, const RfProcedure &procedure,
                               const QJsonObject &figures);
    // The continuous test's record, ended with the figures it got to.
    void finishContinuousRecord(JobRecord::Result outcome, const QString &step, const QString &text);
    RfParameters readParameters() const;
    ContinuousTestConfig readContinuousConfig() const;
    void enterIdleState();
    void startStatistics(uint64_t expectedPackets);
    void showStatistics(const PacketFigures &figures);
    void keepFinalStatistics(const PacketFigures &figures);
    void logStatisticsSummary();
    void askAndSaveStatisticsCsv();
    void askAndSaveChartPng();
    void stopWorkerThread();
    void endWorker();
    // The procedure's log lines go to the page's log.
    void connectLog(RfProcedure *procedure);
    // Commands on the page's device, logging to the page.
    std::unique_ptr<RfParameterCommands> parameterCommands();

    Ui::RF_Test *ui;
    QThread testThread;
    QWorkThread *worker = nullptr;
    QHID_Basic_Class *device;
    QButtonGroup *payloadModeGroup;
    QButtonGroup *directionGroup;
    PacketTimeSeries statisticsSeries;
    std::optional<JobRecord> continuousRecord;
    JobRecordSink recordSink;
};

#endif // RF_TEST_H
