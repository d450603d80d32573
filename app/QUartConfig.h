// SPDX-License-Identifier: Apache-2.0
#ifndef QUARTCONFIG_H
#define QUARTCONFIG_H

#include "link/UartSettings.h"

#include <QWidget>

class QComboBox;
class QSettings;

namespace Ui {
class QUartConfig;
}

// Serial port and line settings the UART link opens with. The boxes are
// read when the settings are saved; the saved values are what the main
// window hands to the link.
class QUartConfig : public QWidget
{
    Q_OBJECT

public:
    explicit QUartConfig(QWidget *parent = nullptr);
    ~QUartConfig() override;

    void loadSettings(QSettings *settings);
    void saveSettings(QSettings *settings);
    // Lists a port the system does not (a pseudo-terminal), selects it and
    // explains it in the port box's tool tip.
    void offerPort(const QString &path, const QString &toolTip);
    // Explains the Comport box's list, e.g. why a port is missing from it.
    void setPortToolTip(const QString &toolTip);

    // The settings of the last save, as the serial link is made with them.
    UartSettings settings() const { return saved; }
    // Selects the boxes that show `value`; a save makes it the settings.
    void showSettings(const UartSettings &value);

    // The same values one by one; codes are the serial port enumeration values.
    QString portName() const { return saved.portName; }
    qint32 baudRate() const { return saved.baudRate; }
    qint32 dataBits() const { return saved.dataBits; }
    qint32 stopBits() const { return saved.stopBits; }
    qint32 parity() const { return saved.parity; }
    qint32 flowCtrl() const { return saved.flowControl; }

signals:
    // Return pressed: the selection is to be used now.
    void applied();

protected:
    void changeEvent(QEvent *event) override;
    // Return applies and closes, Escape closes and restores the selection
    // the window was opened with.
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    static QStringList systemPortNames();
    void fillPorts();
    void fillBaudRates();
    void fillDataBits();
    void fillStopBits();
    void fillParity();
    void fillFlowCtrl();
    static void selectData(QComboBox *box, const QVariant &data);
    static void selectText(QComboBox *box, const QString &text);

    void loadPort(const QString &name);
    void loadBaudRate(const QString &text);
    int baudRateIndex(const QString &text, qint32 rate);
    void selectBaudRate(int index);
    bool isCustomEntry(int index) const;
    void rememberBaudRate(int index);
    void onBaudRateActivated(int index);
    void askCustomBaudRate();
    void refreshFields();
    QList<QComboBox *> boxes() const;
    void rememberSelection();
    void restoreSelection();

    Ui::QUartConfig *ui;
    int lastBaudIndex = -1;
    // Box texts when the window was shown, in the order of boxes().
    QStringList shownSelection;
    UartSettings saved;
};

#endif // QUARTCONFIG_H
