// SPDX-License-Identifier: Apache-2.0
// Records download-like block writes over a simulated SPI bridge until it
// is killed; prints the number of blocks recorded after each one. Used to
// check what a killed recording leaves behind.
#include "link/QHID_SPI_Class.h"
#include "sim/SimBench.h"
#include "trace/TraceRecorder.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    SimBench bench;
    bench.plugBridge();
    QHID_SPI_Class link;
    link.setNotifyWindow(1);
    if (!link.open())
        return 3;
    TraceRecorder recorder;
    if (!recorder.start(QString::fromLocal8Bit(argv[1]), TraceMedium::Hid))
        return 4;
    for (int index = 0;; ++index) {
        uint8_t block[64];
        block[0] = 0x0B;
        for (int i = 1; i < 64; ++i)
            block[i] = uint8_t((index * 63 + i) & 0xFF);
        if (!link.writeData(block, 64))
            return 5;
        std::printf("%d\n", index + 1);
        std::fflush(stdout);
    }
}
