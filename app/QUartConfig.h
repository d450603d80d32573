#ifndef QUARTCONFIG_H
#define QUARTCONFIG_H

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

    // Values of the last save; codes are the QSerialPort enumeration values.
    QString portName() const { return m_portName; }
    qint32 baudRate() const { return m_baudRate; }
    qint32 dataBits() const { return m_dataBits; }
    qint32 stopBits() const { return m_stopBits; }
    qint32 parity() const { return m_parity; }
    qint32 flowCtrl() const { return m_flowCtrl; }

signals:
    // Return pressed: the selection is to be used now.
    void applied();

protected:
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
    QString m_portName;
    qint32 m_baudRate = 0;
    qint32 m_dataBits = 0;
    qint32 m_stopBits = 0;
    qint32 m_parity = 0;
    qint32 m_flowCtrl = 0;
};

#endif // QUARTCONFIG_H
