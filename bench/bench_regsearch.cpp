// SPDX-License-Identifier: Apache-2.0
// Register search on a large definition file: each keystroke in the search
// box re-filters the register list. Prints the time of a keystroke in the
// search index alone and on the page (filter, list layout and paint), each
// with its ratio to the 20 ms an engineer would notice while typing.
//   bench_regsearch [registers]     (default 10000)
#include "regs/QRegWidget.h"
#include "regs/RegBank.h"
#include "regs/RegSearchIndex.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {
constexpr double KeystrokeBudgetMs = 20;
constexpr int Fields = 4;

// UTF-8, as today's editors save it; four fields with Chinese descriptions.
QString writeDefinitionFile(const QString &path, int registers)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        qFatal("cannot write %s", qPrintable(path));
    QTextStream out(&file);
    out.setCodec("UTF-8");
    for (int r = 0; r < registers; ++r) {
        out << "[Register" << r << "]\nName=REG_" << r << "\nAddr=" << QString::number(r % 256, 16)
            << "h\nSegNumber=" << Fields << "\n";
        for (int f = 0; f < Fields; ++f)
            out << "Seg" << f + 1 << "=F" << f << "_" << r % 97 << "|" << f * 8 + 7 << ":" << f * 8 << "|0|RW|信道 "
                << r % 13 << " 的增益\n";
    }
    return path;
}

// Processor time of this thread: on a machine shared with other builds the
// wall clock mostly measures the others.
double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

void report(const char *what, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    const double worst = times.back();
    std::printf("%-40s median %7.3f ms  worst %7.3f ms   worst %6.3f x budget (%g ms)\n", what, median, worst,
                worst / KeystrokeBudgetMs, KeystrokeBudgetMs);
}

// What an engineer types, one keystroke at a time: a name, an address in
// each written form, a Chinese description, and back to nothing.
QStringList keystrokes()
{
    QStringList texts;
    for (const QString &query : {QStringLiteral("REG_99"), QStringLiteral("0x22"), QStringLiteral("22h"),
                                 QStringLiteral("信道 7"), QStringLiteral("f3_5")}) {
        for (int i = 1; i <= query.size(); ++i)
            texts << query.left(i);
        for (int i = query.size() - 1; i >= 0; --i)
            texts << query.left(i);
    }
    return texts;
}

void quietHandler(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (!message.contains(QLatin1String("propagateSizeHints")))
        std::fprintf(stderr, "%s\n", qPrintable(message));
}
} // namespace

int main(int argc, char *argv[])
{
    qInstallMessageHandler(quietHandler);
    QApplication app(argc, argv);
    const int registers = argc > 1 ? std::atoi(argv[1]) : 10000;
    QTemporaryDir dir;
    const QString path = writeDefinitionFile(dir.filePath("bench_ana.ini"), registers);
    std::printf("%d registers x %d fields, %lld bytes\n", registers, Fields, QFile(path).size());

    RegBank bank(path);
    if (bank.count() != registers)
        qFatal("the file gave %d registers, not %d", bank.count(), registers);
    double start = cpuMs();
    RegSearchIndex index;
    for (int row = 0; row < bank.count(); ++row)
        index.append(bank.entry(row).name, bank.details(row));
    std::printf("%-40s %9.3f ms\n", "build index", cpuMs() - start);

    const QStringList texts = keystrokes();
    std::vector<double> indexTimes;
    int matched = 0;
    for (const QString &text : texts) {
        start = cpuMs();
        matched += index.matchingRows(text).size();
        indexTimes.push_back(cpuMs() - start);
    }
    std::printf("%d keystrokes, %d rows matched in all\n", int(texts.size()), matched);
    report("keystroke, search index", indexTimes);

    start = cpuMs();
    QRegWidget page(path);
    page.resize(1000, 700);
    page.show();
    app.processEvents();
    std::printf("%-40s %9.3f ms\n", "open page (constructed, shown)", cpuMs() - start);
    auto *box = page.findChild<QLineEdit *>(QStringLiteral("regSearchLineEdit"));
    auto *list = page.findChild<QListWidget *>(QStringLiteral("regListWidget"));
    list->setCurrentRow(0);
    app.processEvents();
    std::vector<double> pageTimes;
    for (const QString &text : texts) {
        start = cpuMs();
        box->setText(text);
        const double filtered = cpuMs() - start;
        app.processEvents(); // layout and paint of the filtered list
        pageTimes.push_back(cpuMs() - start);
        if (qEnvironmentVariableIsSet("BENCH_VERBOSE"))
            std::printf("  %-10s filter %7.3f ms  total %7.3f ms\n", qPrintable(text), filtered, pageTimes.back());
    }
    report("keystroke, page (filter, layout, paint)", pageTimes);
    return 0;
}
