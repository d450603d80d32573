// SPDX-License-Identifier: Apache-2.0
#include "PreviewWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "widgets/NavigationColumn.h"
#include "widgets/QImgPushButton.h"

namespace {

// Fixes every tab at 120 pixels wide and 32 high; buildTabBar() relies on that width to place the
// add button and size the bar.
const char *const tabBarStyle =
    "QTabBar::tab {min-width:120px; max-width:120px; height:32px; left:0px; right:0px; "
    "border-image:url(\":/image/tabbar.png\");}"
    "QTabBar::tab:hover    {border-image:url(\":/image/tabbar-hover.png\");}"
    "QTabBar::tab:selected {border-image:url(\":/image/tabbar-selected.png\");}"
    "QTabBar::close-button {image:url(\":/image/tabbar-closed.png\"); subcontrol-position: right;}"
    "QTabBar::close-button:hover {image:url(\":/image/tabbar-closed-hover.png\");}";

// Enlarges the check-box indicator to 25x25 pixels and draws it from the checked and unchecked
// images.
const char *const checkBoxStyle = "QCheckBox::indicator{width:25px;height:25px;}"
                                  "QCheckBox::indicator:unchecked{image:url(\":/image/unchecked.png\");}"
                                  "QCheckBox::indicator:checked{image:url(\":/image/checked.png\");}";

// One image button of the register row: its text, the resource path of its sprite and its tooltip.
struct SpriteButton
{
    const char *text;
    const char *sprite;
    const char *toolTip;
};

// Laid out left to right in this order after the stretch in buildRegisterRow().
const SpriteButton registerButtons[] = {
    {"L", ":/image/reg_load4.png", "load regs value from file"},
    {"D", ":/image/reg_dump4.png", "dump regs value into file"},
    {"Rs", ":/image/reg_readsel4.png", "read regs value from target chip"},
    {"Ws", ":/image/reg_writesel4.png", "write regs value into target chip"},
    {"Ra", ":/image/reg_readall4.png", "read all regs value from target chip"},
    {"Wa", ":/image/reg_writeall4.png", "write all regs value into target chip"},
};

// Eight sprite sheets shown raw by buildSpriteSheets(), four per grid row, so they fill two rows.
const char *const allSprites[] = {
    ":/image/reg_load4.png",    ":/image/reg_dump4.png",     ":/image/reg_readsel4.png", ":/image/reg_writesel4.png",
    ":/image/reg_readall4.png", ":/image/reg_writeall4.png", ":/image/save2.png",        ":/image/clear2.png",
};

// Bold, upright labels are used for captions and italic ones for sample values; the label has no
// parent until a layout takes it.
QLabel *captionLabel(const QString &text, bool bold)
{
    auto *label = new QLabel(text);
    QFont font = label->font();
    font.setBold(bold);
    font.setItalic(!bold);
    label->setFont(font);
    return label;
}

// The tooltip shows the resource path, so a picture on the sheet can be named by hovering over it;
// if the resource fails to load, the pixmap is null and the label stays empty.
QLabel *pixmapLabel(const QString &path)
{
    auto *label = new QLabel;
    label->setPixmap(QPixmap(path));
    label->setToolTip(path);
    return label;
}

} // namespace

// The 10-point font is set before any child exists, so children built afterwards inherit it. The
// navigation column sits left and the work area takes all remaining width through stretch factor
// 1.
PreviewWindow::PreviewWindow(QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle("Tarnlink look preview");
    setWindowIcon(QIcon(":/image/lumio.png"));
    QFont windowFont = font();
    windowFont.setPointSize(10);
    setFont(windowFont);
    resize(954, 654);

    buildToolBar();
    auto *central = new QWidget;
    auto *layout = new QHBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildNavigation());
    layout->addWidget(buildWorkArea(), 1);
    setCentralWidget(central);
    buildStatusBar();
}

void PreviewWindow::buildToolBar()
{
    // The menu actions' icons, shown on a tool bar so they appear in a screenshot.
    QToolBar *bar = addToolBar("actions");
    bar->setIconSize(QSize(20, 20));
    bar->addAction(QIcon(":/image/connect.png"), "Connect");
    bar->addAction(QIcon(":/image/disconnect.png"), "Disconnect");
    bar->addAction(QIcon(":/image/config.png"), "UART Config");
    bar->addSeparator();
    bar->addAction(QIcon(":/image/help1.png"), "About");
    bar->addAction(QIcon(":/image/exit_2.png"), "Exit");
}

// Keeps the column in the navigation member, which navigationButton() reads, so this must run
// before that method is called. Three pages are offered and Download is marked current.
QWidget *PreviewWindow::buildNavigation()
{
    navigation = new NavigationColumn;
    navigation->setObjectName("widget_left");
    using Page = NavigationColumn::Page;
    navigation->offer({Page::Registers, Page::RfTest, Page::Download});
    navigation->markCurrent(Page::Download);
    return navigation;
}

// value() gives a null pointer for an index outside the offered buttons instead of failing.
QToolButton *PreviewWindow::navigationButton(int index) const
{
    return navigation->offeredButtons().value(index);
}

// The log alone gets stretch 1, so it absorbs any extra height while the other rows keep their
// size hint.
QWidget *PreviewWindow::buildWorkArea()
{
    auto *area = new QWidget;
    auto *layout = new QVBoxLayout(area);
    layout->addWidget(buildTabBar());
    layout->addWidget(buildRegisterRow());
    layout->addWidget(buildDownloadRow());
    layout->addWidget(buildLog(), 1);
    layout->addWidget(buildSpriteSheets());
    return area;
}

// The tab bar is placed in the holder by hand, not by a layout, so the holder's height and minimum
// width are set explicitly from it. Tab 1 ("dig") is made current, and the long third name shows
// the right-side elision.
QWidget *PreviewWindow::buildTabBar()
{
    auto *holder = new QWidget;
    auto *tabs = new QTabBar(holder);
    tabs->setExpanding(false);
    tabs->setFixedHeight(32);
    tabs->setElideMode(Qt::ElideRight);
    tabs->setMovable(true);
    tabs->setTabsClosable(true);
    tabs->setDocumentMode(true);
    tabs->setDrawBase(false);
    tabs->setStyleSheet(tabBarStyle);
    for (const char *name : {"sfr", "dig", "ana_registers_long_name"})
        tabs->addTab(name);
    tabs->setCurrentIndex(1);

    // A child of the tab bar placed just after the last tab: with three 120-pixel tabs it sits at
    // x = 360, and the bar's minimum width is 3 * 120 + 32 = 392. It is placed once here and not
    // moved if tabs change later.
    auto *add = new QPushButton(tabs);
    add->setFixedSize(32, 32);
    add->setFlat(true);
    add->setIcon(QIcon(":/image/add.png"));
    add->setFocusPolicy(Qt::NoFocus);
    add->setToolTip("Add Tab");
    add->move(120 * tabs->count(), 0);

    tabs->setMinimumWidth(120 * tabs->count() + 32);
    holder->setFixedHeight(32);
    holder->setMinimumWidth(tabs->minimumWidth());
    return holder;
}

QWidget *PreviewWindow::buildRegisterRow()
{
    auto *box = new QGroupBox("REG_ASST: register row");
    auto *layout = new QHBoxLayout(box);
    // Caption and a sample value, as a register of a "dig" file shows them.
    const char *const captions[][2] = {{"NAME：", "RF_CTRL"}, {"TYPE：", "dig"}, {"ADDR：", "0x38"}, {"ATTR：", "RW"}};
    for (const auto &caption : captions) {
        layout->addWidget(captionLabel(QString::fromUtf8(caption[0]), true));
        layout->addWidget(captionLabel(caption[1], false));
    }
    layout->addStretch(1);
    // setImage() sizes each button to one sprite frame, so the row's buttons take their size from
    // their images.
    for (const SpriteButton &entry : registerButtons) {
        auto *button = new QImgPushButton;
        button->setText(entry.text);
        button->setToolTip(entry.toolTip);
        button->setImage(entry.sprite);
        layout->addWidget(button);
    }
    return box;
}

QWidget *PreviewWindow::buildDownloadRow()
{
    auto *box = new QGroupBox("DOWNLOAD: job buttons");
    auto *layout = new QHBoxLayout(box);
    // One box checked and one unchecked, so both indicator images appear.
    auto *otp = new QCheckBox("OTP");
    otp->setStyleSheet(checkBoxStyle);
    otp->setChecked(true);
    layout->addWidget(otp);
    auto *plain = new QCheckBox("Done");
    plain->setStyleSheet(checkBoxStyle);
    layout->addWidget(plain);
    layout->addStretch(1);
    const char *const icons[] = {":/image/upload.png", ":/image/download2.png", ":/image/erase.png",
                                 ":/image/stop.png"};
    for (const char *icon : icons) {
        auto *button = new QPushButton;
        button->setIcon(QIcon(icon));
        button->setIconSize(QSize(24, 24));
        button->setToolTip(icon);
        // Only the erase button is disabled, so the disabled look appears beside the enabled ones.
        button->setEnabled(QString(icon) != ":/image/erase.png");
        layout->addWidget(button);
    }
    return box;
}

QWidget *PreviewWindow::buildLog()
{
    auto *box = new QGroupBox("RF_TEST: log");
    auto *layout = new QGridLayout(box);
    auto *log = new QPlainTextEdit;
    log->setReadOnly(true);
    log->setPlainText("[10:21:03.512]Channel 40, power 5 dBm\n"
                      "[10:21:04.118]Continuous test started\n"
                      "[10:21:09.120]Received 500 packets");
    // The log spans all three columns of row 0; the stretch on column 0 pushes save and clear to
    // the right-hand end of row 1.
    layout->addWidget(log, 0, 0, 1, 3);
    layout->setColumnStretch(0, 1);
    auto *save = new QImgPushButton;
    save->setImage(":/image/save2.png");
    auto *clear = new QImgPushButton;
    clear->setImage(":/image/clear2.png");
    layout->addWidget(save, 1, 1);
    layout->addWidget(clear, 1, 2);
    return box;
}

QWidget *PreviewWindow::buildSpriteSheets()
{
    auto *box = new QGroupBox("Sprites (normal, hover, pressed, disabled) and status icons");
    auto *layout = new QGridLayout(box);
    int column = 0;
    for (const char *sprite : allSprites) {
        // Sprite n goes to row n / 4, column n % 4; the sixth sheet (n = 5) lands at row 1, column
        // 1.
        layout->addWidget(pixmapLabel(sprite), column / 4, column % 4);
        ++column;
    }
    // Columns 4 and 5 pair each status image with its other state, one above the other.
    layout->addWidget(pixmapLabel(":/image/usb_connected.png"), 0, 4);
    layout->addWidget(pixmapLabel(":/image/usb_disconnected.png"), 1, 4);
    layout->addWidget(pixmapLabel(":/image/tabbar-closed.png"), 0, 5);
    layout->addWidget(pixmapLabel(":/image/tabbar-closed-hover.png"), 1, 5);
    auto *logo = new QLabel;
    // Scaled to fit 64x64 while keeping its aspect ratio, and spanning both rows like the icon in
    // column 7.
    logo->setPixmap(QPixmap(":/image/lumio.png").scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    logo->setToolTip(":/image/lumio.png");
    layout->addWidget(logo, 0, 6, 2, 1);
    layout->addWidget(pixmapLabel(":/res/icon/reg.png"), 0, 7, 2, 1);
    // Stretching the empty column 8 keeps every picture packed to the left.
    layout->setColumnStretch(8, 1);
    return box;
}

// All three widgets get stretch 1, so any space beyond the fixed label widths is shared equally
// among them.
void PreviewWindow::buildStatusBar()
{
    QFont font = this->font();
    font.setPointSize(10);
    font.setBold(true);

    auto *mode = new QLabel("SPI MODE");
    mode->setFont(font);
    mode->setStyleSheet("color: darkcyan;");
    mode->setFixedWidth(110);
    auto *status = new QLabel("Device Connected");
    status->setFont(font);
    status->setStyleSheet("color: rgb(60, 179, 113);");
    status->setFixedWidth(420);
    auto *link = pixmapLabel(":/image/usb_connected.png");
    link->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    statusBar()->addWidget(mode, 1);
    statusBar()->addWidget(status, 1);
    statusBar()->addWidget(link, 1);
}
