// SPDX-License-Identifier: Apache-2.0
#include "DownloadJobConfig.h"

#include <QMutex>
#include <QMutexLocker>

namespace {
// A command-line tool may publish from another thread than the one the job
// runs in; the lock keeps a snapshot whole.
QMutex sharedLock;
DownloadJobConfig sharedConfig;
} // namespace

DownloadJobConfig DownloadJobConfig::forImage(const QString &imagePath, bool otp)
{
    DownloadJobConfig config;
    config.downloadFilePath = imagePath;
    config.otpDownload = otp;
    config.powerCodeA = DefaultPowerCodeA;
    config.powerCodeB = DefaultPowerCodeB;
    config.blockSize = DefaultBlockSize;
    config.flashSize = DefaultFlashSize;
    return config;
}

DownloadJobConfig DownloadJobConfig::snapshot()
{
    QMutexLocker lock(&sharedLock);
    return sharedConfig;
}

void DownloadJobConfig::publish(const DownloadJobConfig &config)
{
    QMutexLocker lock(&sharedLock);
    sharedConfig = config;
}
