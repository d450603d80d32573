// SPDX-License-Identifier: Apache-2.0
// Register page on a large definition file: opening the page, switching
// the current register and dumping every register. Prints each time and
// its ratio to the budget an engineer notices (switching 5 ms, dump 1 s).
//   bench_regpage [registers] [fields]     (default 1024 x 8)
#include "regs/QRegWidget.h"
#include "regs/RegBank.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {
QString writeDefinitionFile(const QString &path, int registers, int fields)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        qFatal("cannot write %s", qPrintable(path));
    QTextStream out(&file);
    out.setCodec(QTextCodec::codecForName("GBK"));
    const int width = 32 / fields;
    for (int r = 0; r < registers; ++r) {
        out << "[Register" << r << "]\nName=REG_" << r << "\nType=读写\nAddr=" << QString::number(r % 256, 16)
            << "h\nDir=RW\nSegNumber=" << fields << "\n";
        for (int f = 0; f < fields; ++f) {
            const int lo = f * width;
            out << "Seg" << f + 1 << "=FIELD_" << f << "|" << lo + width - 1 << ":" << lo << "|" << (f + r) % 16
                << "|RW|位段 " << f << " 的说明\n";
        }
        out << "\n";
    }
    return path;
}

void report(const char *what, double ms, double budgetMs)
{
    std::printf("%-34s %9.3f ms   %6.3f x budget (%g ms)\n", what, ms, ms / budgetMs, budgetMs);
}

// Processor time of this thread: on a machine shared with other builds the
// wall clock mostly measures the others.
class CpuTimer
{
public:
    void start() { m_start = now(); }
    void restart() { start(); }
    double ms() const { return (now() - m_start) / 1e6; }

private:
    static qint64 now()
    {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
    }
    qint64 m_start = 0;
};

double msSince(const CpuTimer &timer)
{
    return timer.ms();
}
} // namespace

// The offscreen platform warns on every new top-level size hint.
void quietHandler(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (!message.contains(QLatin1String("propagateSizeHints")))
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

int main(int argc, char *argv[])
{
    qInstallMessageHandler(quietHandler);
    QApplication app(argc, argv);
    const int registers = argc > 1 ? std::atoi(argv[1]) : 1024;
    const int fields = argc > 2 ? std::atoi(argv[2]) : 8;
    QTemporaryDir dir;
    const QString path = writeDefinitionFile(dir.filePath("bench_ana.ini"), registers, fields);
    std::printf("%d registers x %d fields\n", registers, fields);

    CpuTimer timer;
    timer.start();
    QRegWidget page(path);
    page.show();
    app.processEvents();
    report("open page (constructed, shown)", msSince(timer), 1000);

    auto *list = page.findChild<QListWidget *>(QStringLiteral("regListWidget"));
    std::vector<double> switches;
    std::vector<double> shows;
    for (int row = 0; row < registers; ++row) {
        timer.restart();
        list->setCurrentRow(row);
        shows.push_back(msSince(timer));
        app.processEvents(); // layout and paint of the new table
        switches.push_back(msSince(timer));
    }
    std::vector<double> repaints;
    for (int i = 0; i < 200; ++i) {
        timer.restart();
        page.repaint();
        repaints.push_back(msSince(timer));
    }
    std::sort(repaints.begin(), repaints.end());
    report("repaint whole page, median", repaints[repaints.size() / 2], 5);
    std::sort(shows.begin(), shows.end());
    report("switch register, median, before paint", shows[shows.size() / 2], 5);
    std::sort(switches.begin(), switches.end());
    report("switch register, median", switches[switches.size() / 2], 5);
    report("switch register, 95th percentile", switches[switches.size() * 95 / 100], 5);
    report("switch register, worst", switches.back(), 5);

    QBuffer out;
    out.open(QIODevice::WriteOnly | QIODevice::Text);
    RegBank fresh(path); // every register still without a value, as on a new page
    timer.restart();
    fresh.dump(out);
    report("dump all (fresh registers)", msSince(timer), 1000);

    QBuffer again;
    again.open(QIODevice::WriteOnly | QIODevice::Text);
    timer.restart();
    page.bank().dump(again);
    report("dump all (page, registers known)", msSince(timer), 1000);
    return 0;
}
