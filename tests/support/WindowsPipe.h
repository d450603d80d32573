// SPDX-License-Identifier: Apache-2.0
#ifndef WINDOWSPIPE_H
#define WINDOWSPIPE_H

#include <QByteArray>
#include <QString>

// What Windows has in place of a FIFO: a named pipe of its own
// (\\.\pipe\tarnlink-test-<random>) whose server end the test holds, for a
// program under test to open by its path. Windows builds only.
class WindowsPipe
{
public:
    WindowsPipe();
    ~WindowsPipe();
    WindowsPipe(const WindowsPipe &) = delete;
    WindowsPipe &operator=(const WindowsPipe &) = delete;

    bool isValid() const;
    QString path() const { return name; }

    // Waits for the other end to open, then reads until it closes.
    QByteArray readAll();
    // Waits for the other end to open, writes `bytes`, waits until they are
    // read and closes, so that the reader comes to the end.
    bool writeAndClose(const QByteArray &bytes);

private:
    bool waitForClient();

    QString name;
    void *server = nullptr;
};

#endif // WINDOWSPIPE_H
