// SPDX-License-Identifier: Apache-2.0
#ifndef RECORDSENDER_H
#define RECORDSENDER_H

#include "RecordDestination.h"

#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class RecordStore;
class ServerRecordStore;

// Sends the records of the local file that are not yet on the server,
// oldest first, on a thread of its own; marks each sent only after the
// server committed it. It tries once when it starts (earlier runs may have
// left records) and again whenever nudged; after a failure it waits a
// pause that doubles up to a minute before it tries again on its own. A
// record sent twice (the program ended between the server's commit and the
// mark) is one row on the server: the id is its key.
class RecordSender
{
public:
    struct Hooks
    {
        std::function<void(int count)> sent;
        std::function<void(const QString &reason)> failed;
    };

    RecordSender(const RecordDestination &destination, Hooks hooks);
    // Stops after the batch on its way, if any; what is left stays spooled.
    ~RecordSender();
    RecordSender(const RecordSender &) = delete;
    RecordSender &operator=(const RecordSender &) = delete;

    // New records are in the local file.
    void nudge();
    // Waits until a try that began after the latest nudge has ended; true
    // when it left nothing unsent, false on a failure or a timeout.
    bool waitUntilSent(int timeoutMs);

private:
    enum class Outcome { AllSent, Failed, Stopped };

    void run();
    Outcome sendPending(RecordStore &spool, ServerRecordStore &server, QString *reason);
    void reportFailure(const QString &reason, bool firstOfStreak);

    const RecordDestination target;
    const Hooks hooks;
    std::mutex lock;
    std::condition_variable wake;
    std::condition_variable done;
    int nudges = 1; // the try at the start
    int triedThrough = 0;
    bool lastTryFailed = false;
    bool stopping = false;
    std::chrono::milliseconds pause; // before the next try of an outage
    std::thread worker;
};

#endif // RECORDSENDER_H
