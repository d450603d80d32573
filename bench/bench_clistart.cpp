// SPDX-License-Identifier: Apache-2.0
// Start time of tarnlink-cli: from process start to its first output byte,
// for --help and for a register read on the simulated bench. The floor is
// starting a program that does nothing (/bin/true) on the same machine.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr int Runs = 21;

// Milliseconds until the first byte on standard output (or the end, for a
// program that prints nothing); -1 when it did not start or stalled.
double timeToFirstOutput(const QString &program, const QStringList &arguments)
{
    QProcess process;
    QEventLoop loop;
    QElapsedTimer clock;
    double elapsed = -1;
    const auto stop = [&] {
        if (elapsed < 0)
            elapsed = clock.nsecsElapsed() / 1e6;
        loop.quit();
    };
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &loop, stop);
    QObject::connect(&process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), &loop, stop);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    clock.start();
    process.start(program, arguments);
    loop.exec();
    process.waitForFinished(30000);
    return elapsed;
}

double median(const QString &program, const QStringList &arguments)
{
    std::vector<double> times;
    for (int i = 0; i < Runs; ++i)
        times.push_back(timeToFirstOutput(program, arguments));
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString cli = argc > 1 ? QString(argv[1]) : QString(TARNLINK_CLI_PATH);
    const double floor = median("/bin/true", {});
    std::printf("floor: /bin/true starts and ends in %.1f ms (median of %d)\n", floor, Runs);
    const struct
    {
        const char *name;
        QStringList arguments;
    } cases[] = {{"--help", {"--help"}}, {"--sim reg read 1 0xfe", {"--sim", "reg", "read", "1", "0xfe"}}};
    for (const auto &c : cases) {
        const double ms = median(cli, c.arguments);
        std::printf("tarnlink-cli %-24s first output after %6.1f ms: %5.1f x floor, %.2f of the 100 ms budget\n",
                    c.name, ms, ms / floor, ms / 100.0);
    }
    return 0;
}
