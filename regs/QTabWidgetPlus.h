// SPDX-License-Identifier: Apache-2.0
#ifndef QTABWIDGETPLUS_H
#define QTABWIDGETPLUS_H

#include <QWidget>
#include <memory>

class QHID_Basic_Class;
class QMdiArea;
class QMdiSubWindow;
class QSettings;
class QTabBarPlus;
namespace Ui {
class QTabWidgetPlus;
}

// The register workspace: a tab bar over an MDI area, one frameless,
// maximized sub-window per open register page. Every page talks to the
// workspace's device. The open tabs are kept in the settings group
// "REG_SETTINGS".
class QTabWidgetPlus : public QWidget
{
    Q_OBJECT

public:
    explicit QTabWidgetPlus(QHID_Basic_Class *device, QWidget *parent = nullptr);
    ~QTabWidgetPlus() override;

    QHID_Basic_Class *device() const { return currentDevice; }
    QTabBarPlus *tabBar() const;
    QMdiArea *mdiArea() const;

    void saveSettings(QSettings &settings) const;
    void loadSettings(QSettings &settings);
    // The current tabs are written to the store first, so that tabs opened
    // since the last save come back with the new device.
    void setDevice(QHID_Basic_Class *device, QSettings &settings);

signals:
    void tabWidgetActived(QWidget *page);

public slots:
    void tabAdded(QWidget *page);
    void tabRemoved(QWidget *page);
    void currentTabChanged(QWidget *page);
    void subWindowActived(QMdiSubWindow *window);

protected:
    void changeEvent(QEvent *event) override;

private:
    static QMdiSubWindow *subWindowOf(QWidget *page);

    std::unique_ptr<Ui::QTabWidgetPlus> ui;
    QHID_Basic_Class *currentDevice;
};

#endif // QTABWIDGETPLUS_H
