// Whole-table read: every copy of Table1 read into records in table order (what lists and
// catalogues start from), against the sqlite3 command line printing the same rows to nowhere.
// The read is timed in this process (median of several reads); the command line as a whole
// process (median of several runs); the ratio of the two is printed (target: 1.5). This
// program's whole process with one read is timed too, for the record.
// Usage: bench_read [--copies N] [--data-dir DIR] [--runs N]
//        bench_read --once --data-dir DIR    one read and nothing else
#include "BenchOptions.h"
#include "core/AppPaths.h"
#include "core/Progress.h"
#include "db/Database.h"
#include "db/ItemStore.h"
#include "db/SyntheticLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
// Median wall time of `runs` runs of a process, its output thrown away; -1 when it fails.
double medianMs(const QString& program, const QStringList& arguments, int runs) {
    std::vector<double> times;
    for (int i = 0; i <= runs; ++i) { // the first run warms the file cache and is not counted
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer timer;
        timer.start();
        process.start(program, arguments);
        if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() != 0)
            return -1;
        if (i > 0)
            times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}
} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    auto option = [&](const QString& name, const QString& fallback) {
        return benchOption(args, name, fallback);
    };
    QTemporaryDir tmp;
    const QString dir = option("--data-dir", tmp.path());
    QDir().mkpath(dir);
    const QString file = AppPaths(dir).database();
    Database db;
    db.open(file);

    if (args.contains("--once")) {
        Progress progress;
        const std::optional<QList<Item>> items = ItemStore::readAll(db, progress);
        std::printf("%lld copies\n", static_cast<long long>(items ? items->size() : -1));
        return items ? 0 : 1;
    }

    const int copies = fillWhenEmpty(db, args);
    const int runs = std::max(1, option("--runs", "5").toInt());

    // Median of `runs` timed reads, after one that warms the file cache; -1 when one fails.
    auto medianRead = [&](const std::function<qint64()>& read) {
        std::vector<double> times;
        for (int i = 0; i <= runs; ++i) {
            QElapsedTimer timer;
            timer.start();
            const qint64 count = read();
            const double ms = timer.nsecsElapsed() / 1e6;
            if (count != copies)
                return -1.0;
            if (i > 0)
                times.push_back(ms);
        }
        std::sort(times.begin(), times.end());
        return times[times.size() / 2];
    };
    const double list = medianRead([&] {
        Progress progress;
        const std::optional<QList<Item>> items = ItemStore::readAll(db, progress);
        return items ? items->size() : -1;
    });
    const double stream = medianRead([&] {
        Progress progress;
        qint64 seen = 0;
        const bool whole = ItemStore::forEach(db, progress, [&](const Item&) { ++seen; });
        return whole ? seen : -1;
    });
    db.close();
    if (list < 0 || stream < 0) {
        std::fprintf(stderr, "the whole-table read failed\n");
        return 1;
    }
    const double process = medianMs(app.applicationFilePath(), {"--once", "--data-dir", dir}, runs);
    const double engine = medianMs("sqlite3", {file, "SELECT * FROM Table1"}, runs);
    std::printf("whole-table read of %d copies, median of %d:\n", copies, runs);
    std::printf("  into a list of records (readAll)  %8.1f ms\n", list);
    std::printf("  copy by copy (forEach)            %8.1f ms\n", stream);
    std::printf("  this program, one readAll         %8.1f ms (whole process)\n", process);
    if (engine < 0) {
        std::printf("no sqlite3 command line to compare with\n");
        return 0;
    }
    const double ratio = list / engine;
    std::printf("  sqlite3 command line, same rows   %8.1f ms (whole process)\n", engine);
    std::printf("ratio readAll / sqlite3 %.2f, forEach / sqlite3 %.2f (target 1.50)\n", ratio,
                stream / engine);
    return ratio <= 1.5 ? 0 : 1;
}
