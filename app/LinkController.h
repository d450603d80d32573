// SPDX-License-Identifier: Apache-2.0
#ifndef LINKCONTROLLER_H
#define LINKCONTROLLER_H

#include "link/LinkDiagnostics.h"
#include "link/LinkMode.h"
#include "link/LinkSettings.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class HidHotplugMonitor;
class QHID_Basic_Class;
class QTimer;

// Owns the device object of the current link mode: makes it, replaces it on
// a mode change, looks at the link again when adapters come and go, and says
// in words how the link stands. Knows no widgets; the main window shows what
// it reports and asks before anything that would disturb a busy device.
class LinkController : public QObject
{
    Q_OBJECT

public:
    // Makes the device of `mode` at once, so pages can be built around it;
    // the first look at the link waits for refresh().
    LinkController(LinkMode mode, const LinkSettings &settings, QObject *parent = nullptr);
    ~LinkController() override;

    QHID_Basic_Class *device() const { return linkDevice; }
    LinkMode linkMode() const { return mode; }
    // The settings the current device was made with.
    const LinkSettings &linkSettings() const { return settings; }
    // A page or job holds the device for a sequence of its own.
    bool isBusy() const;
    // As the link was last seen: the status text and whether it is open.
    // Made anew at each call, so it follows a change of language.
    QString statusText() const;
    bool isConnected() const { return connected; }
    // What really answered, or why nothing did.
    // Made anew at each call as well; a failure's reason stays as it was found.
    QString linkInfo() const { return info ? info() : QString(); }
    // A refresh asked for while the device was busy is still waiting.
    bool isRefreshPending() const;

    // Replaces the device with one of `newMode` made with `newSettings` and
    // looks at the link. Refused (false) while the device is busy: a page or
    // worker in the middle of a sequence still uses the object.
    bool switchLink(LinkMode newMode, const LinkSettings &newSettings);
    // Closes and opens the link again; false when it does not open, the
    // reason then in linkInfo(). Keeps the last firmware check's result.
    bool reconnect();
    void disconnectLink();
    // Takes effect with the next command, also on a link that is open.
    void setUsbFixedPauses(bool on);

public slots:
    // Probes an open link, opens a closed one, and says what answered. While
    // the device is busy the refresh waits and runs once it is free: a probe
    // between a job's packets would corrupt the job.
    void refresh();

signals:
    // A new device object replaced the old one, which is gone by now.
    void deviceChanged(QHID_Basic_Class *device);
    // The status text, the open state or the line of what answered changed.
    void linkStateChanged();
    // An adapter came or went; the refresh it asks for has run (or waits for a busy device).
    void hotplugNoticed();
    // The bridge that answered runs firmware other than the expected one.
    void firmwareMismatch();

private:
    enum class FirmwareCheck { CheckAndWarn, KeepLastResult };
    void showConnected();
    void showDisconnected(const QString &reason);
    void showWhatAnswered(FirmwareCheck firmwareCheck);
    enum class Shown { Nothing, Connected, Disconnected };
    enum class Firmware { Unknown, Expected, Other };
    void setState(Shown shownState, std::function<QString()> infoText);
    // The line of what answered; no chip when it was not read (device busy).
    QString answeredText(const std::optional<ChipAnswer> &chip, Firmware firmware) const;
    QString uartStatusText(const QString &pattern) const;
    QString connectedText() const;
    QString disconnectedText() const;
    void dropDevice();

    LinkMode mode;
    LinkSettings settings;
    QHID_Basic_Class *linkDevice = nullptr;
    HidHotplugMonitor *hotplug = nullptr;
    QTimer *deferredRefresh = nullptr;
    Shown shown = Shown::Nothing;
    std::function<QString()> info;
    bool connected = false;
    // Result of the bridge's last firmware check; reset with each new device.
    Firmware bridgeFirmware = Firmware::Unknown;
};

#endif // LINKCONTROLLER_H
