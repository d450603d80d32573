// SPDX-License-Identifier: Apache-2.0
#ifndef SYMBOLICLINK_H
#define SYMBOLICLINK_H

#include <QString>
#include <QtTest>

// Makes `link` a symbolic link to `target` (QFile::link makes a shortcut on
// Windows, which no file call follows). False when the system made none:
// Windows without the right to make links, and Wine, which answers success
// and makes nothing or something that is no link to Qt.
bool makeSymbolicLink(const QString &target, const QString &link);

// In a test case: the link, or on Windows a skip when none can be made.
#ifdef Q_OS_WIN
#define MAKE_SYMBOLIC_LINK(target, link)                                                                               \
    do {                                                                                                               \
        if (!makeSymbolicLink((target), (link)))                                                                       \
            QSKIP("no symbolic link can be made here");                                                                \
    } while (false)
#else
#define MAKE_SYMBOLIC_LINK(target, link) QVERIFY(makeSymbolicLink((target), (link)))
#endif

#endif // SYMBOLICLINK_H
