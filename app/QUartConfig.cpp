// SPDX-License-Identifier: Apache-2.0
#include "QUartConfig.h"

#include "ui_QUartConfig.h"

#include "link/QSerialPortPlus.h"

#include <QEvent>
#include <QFileInfo>
#include <QInputDialog>
#include <QKeyEvent>
#include <QSettings>
#include <QSignalBlocker>

#include <utility>

namespace {
// The keys hold the box texts, not enum codes, so loadSettings matches them back by exact,
// case-sensitive text.
const char *const SettingsGroup = "SERIAL_PROPERTY";
const char *const KeyPortName = "portName";
const char *const KeyBaudRate = "baudRate";
const char *const KeyDataBits = "dataBits";
const char *const KeyStopBits = "stopBits";
const char *const KeyParity = "parity";
const char *const KeyFlowCtrl = "flowCtrl";

// This is the text and the item data of the last baud entry. isCustomEntry tells it apart from
// real rates by this string data, since rate entries carry integers.
const QString CustomBaudText = QStringLiteral("Custom");
constexpr qint32 DefaultBaudRate = 115200;
constexpr qint32 BaudRates[] = {1200,  2400,   4800,   9600,   14400,  19200,   38400,  56000,
                                57600, 115200, 128000, 256000, 921600, 1000000, 2000000};
// This is the range the custom rate dialog accepts, in steps of 1.
constexpr int MinCustomBaudRate = 1;
constexpr int MaxCustomBaudRate = 100000000;
} // namespace

QUartConfig::QUartConfig(QWidget *parent) : QWidget(parent), ui(new Ui::QUartConfig)
{
    ui->setupUi(this);
    fillPorts();
    fillBaudRates();
    fillDataBits();
    fillStopBits();
    fillParity();
    fillFlowCtrl();
    // saved is filled from the default selections, so settings() has values before any load or
    // save.
    refreshFields();

    // currentIndexChanged fires on every change and keeps lastBaudIndex on a real rate. activated
    // fires only on a user's pick and opens the rate dialog for Custom.
    connect(ui->comboBox_BaudRate, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &QUartConfig::rememberBaudRate);
    connect(ui->comboBox_BaudRate, QOverload<int>::of(&QComboBox::activated), this, &QUartConfig::onBaudRateActivated);
}

QUartConfig::~QUartConfig()
{
    delete ui;
}

void QUartConfig::loadSettings(QSettings *settings)
{
    settings->beginGroup(SettingsGroup);
    // Each key is applied only when present, so a missing key leaves its box on the default from
    // the fill step.
    if (settings->contains(KeyPortName))
        loadPort(settings->value(KeyPortName).toString());
    if (settings->contains(KeyBaudRate))
        loadBaudRate(settings->value(KeyBaudRate).toString());
    if (settings->contains(KeyDataBits))
        selectText(ui->comboBox_DataBits, settings->value(KeyDataBits).toString());
    if (settings->contains(KeyStopBits))
        selectText(ui->comboBox_StopBits, settings->value(KeyStopBits).toString());
    if (settings->contains(KeyParity))
        selectText(ui->comboBox_Parity, settings->value(KeyParity).toString());
    if (settings->contains(KeyFlowCtrl))
        selectText(ui->comboBox_FlowCtrl, settings->value(KeyFlowCtrl).toString());
    settings->endGroup();
}

void QUartConfig::saveSettings(QSettings *settings)
{
    settings->beginGroup(SettingsGroup);
    settings->setValue(KeyPortName, ui->comboBox_Port->currentText());
    settings->setValue(KeyBaudRate, ui->comboBox_BaudRate->currentText());
    settings->setValue(KeyDataBits, ui->comboBox_DataBits->currentText());
    settings->setValue(KeyStopBits, ui->comboBox_StopBits->currentText());
    settings->setValue(KeyParity, ui->comboBox_Parity->currentText());
    settings->setValue(KeyFlowCtrl, ui->comboBox_FlowCtrl->currentText());
    settings->endGroup();
    // saved is updated from the boxes only here, so a choice that is shown but not saved never
    // reaches settings().
    refreshFields();
}

void QUartConfig::showSettings(const UartSettings &value)
{
    loadPort(value.portName);
    loadBaudRate(QString::number(value.baudRate));
    // selectData has no signal blocker of its own, so each box is blocked here for its change.
    for (const auto &[box, code] : {std::pair<QComboBox *, int>{ui->comboBox_DataBits, value.dataBits},
                                    {ui->comboBox_StopBits, value.stopBits},
                                    {ui->comboBox_Parity, value.parity},
                                    {ui->comboBox_FlowCtrl, value.flowControl}}) {
        const QSignalBlocker blocker(box);
        selectData(box, code);
    }
}

QStringList QUartConfig::systemPortNames()
{
    QStringList names;
    for (const QString &name : QSerialPortPlus::systemPortNames()) {
#ifdef Q_OS_WIN
        // On Windows only names beginning with COM are listed.
        if (name.left(3) != QLatin1String("COM"))
            continue;
#endif
        names << name;
    }
    return names;
}

void QUartConfig::fillPorts()
{
    QComboBox *box = ui->comboBox_Port;
    const QSignalBlocker blocker(box);
    // Pseudo-terminals and udev symlinks are never listed by the system, so
    // a device path can be typed as well.
    box->setEditable(true);
    // With NoInsert, typed text stays as edit text and is not added to the list. currentText still
    // returns it, so it is saved.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(systemPortNames());
    // With no ports the box starts with no selection (index -1).
    box->setCurrentIndex(box->count() > 0 ? 0 : -1);
}

void QUartConfig::fillBaudRates()
{
    QComboBox *box = ui->comboBox_BaudRate;
    const QSignalBlocker blocker(box);
    box->setEditable(false);
    for (qint32 rate : BaudRates)
        box->addItem(QString::number(rate), rate);
    box->addItem(CustomBaudText, CustomBaudText);
    // 115200 is in BaudRates, so it is found. lastBaudIndex starts on it, which gives the custom
    // rate dialog its first suggestion.
    selectData(box, DefaultBaudRate);
    lastBaudIndex = box->currentIndex();
}

void QUartConfig::fillDataBits()
{
    QComboBox *box = ui->comboBox_DataBits;
    const QSignalBlocker blocker(box);
    box->addItem(QStringLiteral("5"), int(QSerialPortPlus::Data5));
    box->addItem(QStringLiteral("6"), int(QSerialPortPlus::Data6));
    box->addItem(QStringLiteral("7"), int(QSerialPortPlus::Data7));
    box->addItem(QStringLiteral("8"), int(QSerialPortPlus::Data8));
    selectData(box, int(QSerialPortPlus::Data8));
}

void QUartConfig::fillStopBits()
{
    QComboBox *box = ui->comboBox_StopBits;
    const QSignalBlocker blocker(box);
    box->addItem(QStringLiteral("1"), int(QSerialPortPlus::OneStop));
    box->addItem(QStringLiteral("1.5"), int(QSerialPortPlus::OneAndHalfStop));
    box->addItem(QStringLiteral("2"), int(QSerialPortPlus::TwoStop));
    selectData(box, int(QSerialPortPlus::OneStop));
}

void QUartConfig::fillParity()
{
    QComboBox *box = ui->comboBox_Parity;
    const QSignalBlocker blocker(box);
    box->addItem(QStringLiteral("NONE"), int(QSerialPortPlus::NoParity));
    box->addItem(QStringLiteral("ODD"), int(QSerialPortPlus::OddParity));
    box->addItem(QStringLiteral("EVEN"), int(QSerialPortPlus::EvenParity));
    box->addItem(QStringLiteral("MARK"), int(QSerialPortPlus::MarkParity));
    box->addItem(QStringLiteral("SPACE"), int(QSerialPortPlus::SpaceParity));
    selectData(box, int(QSerialPortPlus::NoParity));
}

void QUartConfig::fillFlowCtrl()
{
    QComboBox *box = ui->comboBox_FlowCtrl;
    const QSignalBlocker blocker(box);
    box->addItem(QStringLiteral("OFF"), int(QSerialPortPlus::NoFlowControl));
    box->addItem(QStringLiteral("HARDWARE"), int(QSerialPortPlus::HardwareControl));
    box->addItem(QStringLiteral("SOFTWARE"), int(QSerialPortPlus::SoftwareControl));
    selectData(box, int(QSerialPortPlus::NoFlowControl));
}

void QUartConfig::selectData(QComboBox *box, const QVariant &data)
{
    // findData gives -1 for data that no entry carries, which leaves the box with no selection.
    box->setCurrentIndex(box->findData(data));
}

void QUartConfig::selectText(QComboBox *box, const QString &text)
{
    const QSignalBlocker blocker(box);
    // A text that no entry has gives index -1, so the box shows nothing selected.
    box->setCurrentIndex(box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void QUartConfig::loadPort(const QString &name)
{
    QComboBox *box = ui->comboBox_Port;
    const QSignalBlocker blocker(box);
    int index = box->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // Only an absolute path that exists is added back. For example, a saved "/dev/pts/3" that has
    // since gone falls through to the first listed port.
    if (index < 0 && name.startsWith(QLatin1Char('/')) && QFileInfo::exists(name)) {
        // A typed device path that still exists is offered again.
        box->addItem(name);
        index = box->count() - 1;
    }
    // A name not found falls back to the first port, or to -1 when no port is listed.
    if (index < 0 && box->count() > 0)
        index = 0;
    box->setCurrentIndex(index);
}

void QUartConfig::loadBaudRate(const QString &text)
{
    // The rate is parsed from the text. A text that is no number gives 0, which becomes the item
    // data if that text has to be appended.
    selectBaudRate(baudRateIndex(text, text.toInt()));
}

// Index of the entry showing text; a rate not in the list is appended.
int QUartConfig::baudRateIndex(const QString &text, qint32 rate)
{
    QComboBox *box = ui->comboBox_BaudRate;
    // For example, "250000" is not in the list, so it is appended after Custom with data 250000
    // and its index is returned. The blocker keeps the add from reaching the slots.
    const int found = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (found >= 0)
        return found;
    const QSignalBlocker blocker(box);
    box->addItem(text, rate);
    return box->count() - 1;
}

void QUartConfig::selectBaudRate(int index)
{
    QComboBox *box = ui->comboBox_BaudRate;
    const QSignalBlocker blocker(box);
    box->setCurrentIndex(index);
    // lastBaudIndex is set directly because the blocker keeps rememberBaudRate from running.
    lastBaudIndex = index;
}

bool QUartConfig::isCustomEntry(int index) const
{
    // A rate entry's integer data converts to digits, never to this text.
    return ui->comboBox_BaudRate->itemData(index).toString() == CustomBaudText;
}

void QUartConfig::rememberBaudRate(int index)
{
    if (!isCustomEntry(index))
        lastBaudIndex = index;
}

void QUartConfig::onBaudRateActivated(int index)
{
    if (isCustomEntry(index))
        askCustomBaudRate();
}

// "Custom" is a request for a rate, never a rate itself: the entry stays on
// the rate chosen, or goes back to the previous one when the user cancels.
void QUartConfig::askCustomBaudRate()
{
    const int previous = lastBaudIndex;
    // When previous is -1 or holds no number, the data reads as 0 and the dialog suggests 115200
    // instead.
    const int suggested = ui->comboBox_BaudRate->itemData(previous).toInt();
    bool accepted = false;
    const int rate =
        QInputDialog::getInt(this, CustomBaudText, tr("Baud Rate"), suggested > 0 ? suggested : DefaultBaudRate,
                             MinCustomBaudRate, MaxCustomBaudRate, 1, &accepted);
    if (!accepted) {
        // On cancel the box goes back to the previous rate, so Custom never stays selected.
        selectBaudRate(previous);
        return;
    }
    const QString text = QString::number(rate);
    // A rate already listed is selected as it is; for example, entering 9600 picks the existing
    // entry and adds no duplicate.
    selectBaudRate(baudRateIndex(text, rate));
}

void QUartConfig::offerPort(const QString &path, const QString &toolTip)
{
    QComboBox *box = ui->comboBox_Port;
    const QSignalBlocker blocker(box);
    // This is like loadPort, but the path is added without checking that it exists, and the given
    // tool tip replaces the box's.
    int index = box->findText(path, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0) {
        box->addItem(path);
        index = box->count() - 1;
    }
    box->setCurrentIndex(index);
    box->setToolTip(toolTip);
}

void QUartConfig::setPortToolTip(const QString &toolTip)
{
    ui->comboBox_Port->setToolTip(toolTip);
}

QList<QComboBox *> QUartConfig::boxes() const
{
    // This order must match the indices of shownSelection.
    return {ui->comboBox_Port,     ui->comboBox_BaudRate, ui->comboBox_DataBits,
            ui->comboBox_StopBits, ui->comboBox_Parity,   ui->comboBox_FlowCtrl};
}

void QUartConfig::rememberSelection()
{
    shownSelection.clear();
    for (QComboBox *box : boxes())
        shownSelection << box->currentText();
}

void QUartConfig::restoreSelection()
{
    const QList<QComboBox *> all = boxes();
    // If the window was never shown, shownSelection is empty and nothing is restored.
    for (int i = 0; i < all.size() && i < shownSelection.size(); ++i) {
        QComboBox *box = all[i];
        const QSignalBlocker blocker(box);
        const int index = box->findText(shownSelection[i], Qt::MatchExactly | Qt::MatchCaseSensitive);
        // A text no longer listed is typed back only into an editable box; otherwise that box
        // keeps its current entry.
        if (index >= 0)
            box->setCurrentIndex(index);
        else if (box->isEditable())
            box->setEditText(shownSelection[i]);
    }
    // The blockers kept rememberBaudRate silent, so lastBaudIndex is reset from the restored
    // selection.
    lastBaudIndex = ui->comboBox_BaudRate->currentIndex();
}

void QUartConfig::showEvent(QShowEvent *event)
{
    // The snapshot is taken on every show, so Escape returns to what the window showed when it
    // opened.
    rememberSelection();
    QWidget::showEvent(event);
}

void QUartConfig::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The window closes before applied is emitted. Neither step saves the boxes, so saved
        // changes only when saveSettings runs.
        close();
        emit applied();
        return;
    case Qt::Key_Escape:
        // Escape restores the selection and closes without emitting applied. Closing by other
        // means keeps the boxes as they were changed.
        restoreSelection();
        close();
        return;
    default: QWidget::keyPressEvent(event);
    }
}

void QUartConfig::refreshFields()
{
    saved.portName = ui->comboBox_Port->currentText();
    // The baud rate is parsed from the entry text; for example, "921600" gives 921600.
    saved.baudRate = ui->comboBox_BaudRate->currentText().toInt();
    // The codes come from item data. A box with no selection has no data, which reads as 0.
    saved.dataBits = QSerialPortPlus::DataBits(ui->comboBox_DataBits->currentData().toInt());
    saved.stopBits = QSerialPortPlus::StopBits(ui->comboBox_StopBits->currentData().toInt());
    saved.parity = QSerialPortPlus::Parity(ui->comboBox_Parity->currentData().toInt());
    saved.flowControl = QSerialPortPlus::FlowControl(ui->comboBox_FlowCtrl->currentData().toInt());
}

void QUartConfig::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
    }
    QWidget::changeEvent(event);
}
