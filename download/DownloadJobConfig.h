// SPDX-License-Identifier: Apache-2.0
#ifndef DOWNLOADJOBCONFIG_H
#define DOWNLOADJOBCONFIG_H

#include "link/SpiBridgeProtocol.h"

#include <QString>

#include <cstdint>

// What the download page hands to the next job. One record for the whole
// process: the page publishes it before it starts a job, and whoever makes
// the job hands it the published record by value; a job reads nothing of
// the shared record itself.
struct DownloadJobConfig
{
    QString downloadFilePath;
    QString dumpFilePath;
    bool otpDownload = false;
    uint32_t powerCodeA = 0;
    uint32_t powerCodeB = 0;
    int32_t blockSize = 0;
    int32_t flashSize = 0;

    // The values the page writes before every download.
    static constexpr uint32_t DefaultPowerCodeA = SpiBridgeProtocol::StandardPowerCodeA;
    static constexpr uint32_t DefaultPowerCodeB = SpiBridgeProtocol::StandardPowerCodeB;
    static constexpr int32_t DefaultBlockSize = 512;
    static constexpr int32_t DefaultFlashSize = 32768;
    // A record for `imagePath` with the fixed numbers filled in.
    static DownloadJobConfig forImage(const QString &imagePath, bool otp);

    static DownloadJobConfig snapshot();
    static void publish(const DownloadJobConfig &config);
};

#endif // DOWNLOADJOBCONFIG_H
