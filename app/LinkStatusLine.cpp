// SPDX-License-Identifier: Apache-2.0
#include "LinkStatusLine.h"

#include "ElidedLabel.h"

#include "link/LinkDiagnostics.h"

#include <QCoreApplication>
#include <QLabel>
#include <QStatusBar>

namespace {
// This is the status text's colour for an open link. A closed link shows dark grey.
const QColor ConnectedColor(60, 179, 113);
// These are Qt resource paths for the link icon.
const char *const ConnectedIcon = ":/image/usb_connected.png";
const char *const DisconnectedIcon = ":/image/usb_disconnected.png";
} // namespace

LinkStatusLine::LinkStatusLine(QStatusBar *bar)
{
    QFont font;
    font.setPointSize(10);
    font.setBold(true);

    // The context and text are the same as in LinkMenu::modeText, so one translation serves both.
    // The window starts in SPI mode.
    modeLabel = new QLabel(QCoreApplication::translate("LinkMenu", "SPI MODE"), bar);
    modeLabel->setObjectName("modeLabel");
    modeLabel->setFont(font);
    QPalette modePalette = modeLabel->palette();
    modePalette.setColor(QPalette::WindowText, Qt::darkCyan);
    modeLabel->setPalette(modePalette);
    // Fixed widths keep the labels after this one from shifting as the texts change length.
    modeLabel->setFixedWidth(110);
    modeLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    statusLabel = new QLabel(bar);
    statusLabel->setObjectName("statusLabel");
    statusLabel->setFont(font);
    QPalette statusPalette = statusLabel->palette();
    statusPalette.setColor(QPalette::WindowText, ConnectedColor);
    statusLabel->setPalette(statusPalette);
    statusLabel->setFixedWidth(420);
    statusLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    linkIconLabel = new QLabel(bar);
    linkIconLabel->setObjectName("linkIconLabel");
    linkIconLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The connected icon shows until the first showLink.
    linkIconLabel->setPixmap(QPixmap(ConnectedIcon));

    linkInfoLabel = new ElidedLabel(bar);
    linkInfoLabel->setObjectName("linkInfoLabel");
    linkInfoLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    statusLabel->setToolTip(LinkDiagnostics::lookedForText());

    // Widgets are placed left to right in the order they are added, with stretch factors 1, 1, 8
    // and 1. The first two have fixed widths, so the room left goes mostly to the info line.
    bar->addWidget(modeLabel, 1);
    bar->addWidget(statusLabel, 1);
    // Most of the room left goes to what answered; the icon needs little.
    bar->addWidget(linkInfoLabel, 8);
    bar->addWidget(linkIconLabel, 1);
}

void LinkStatusLine::setModeText(const QString &text)
{
    modeLabel->setText(text);
}

void LinkStatusLine::showLink(const QString &statusText, bool connected, const QString &linkInfo)
{
    QPalette palette = statusLabel->palette();
    // QPalette::All sets the colour for the active, inactive and disabled states alike, so it does
    // not change with window focus.
    palette.setColor(QPalette::All, QPalette::WindowText, connected ? ConnectedColor : QColor(Qt::darkGray));
    statusLabel->setPalette(palette);
    statusLabel->setText(statusText);
    // Said again with each state, so it follows a change of language.
    statusLabel->setToolTip(LinkDiagnostics::lookedForText());
    linkIconLabel->setPixmap(QPixmap(connected ? ConnectedIcon : DisconnectedIcon));
    // The ElidedLabel cuts a long line with "...". The tool tip below holds the line whole,
    // followed by the looked-for text.
    linkInfoLabel->setText(linkInfo);
    linkInfoLabel->setToolTip(QString("%1\n%2").arg(linkInfo, LinkDiagnostics::lookedForText()));
}
