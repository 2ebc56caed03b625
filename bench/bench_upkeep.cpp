// Whole-catalogue passes of start-up and quit on a generated library: cover-name
// normalisation and copy renumbering, each from a scrambled state (every row to change) and
// from a settled one (the usual case). Usage: bench_upkeep [--copies N] [--data-dir DIR]
#include "BenchOptions.h"
#include "core/AppPaths.h"
#include "core/Progress.h"
#include "db/CatalogueUpkeep.h"
#include "db/Database.h"
#include "db/ItemStore.h"
#include "db/SyntheticLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {
// Runs one pass under a nanosecond timer and prints the label, the milliseconds and the row count
// the pass returns. It hands the milliseconds back so main can keep the slowest pass.
double timed(const char* label, const std::function<int()>& pass) {
    QElapsedTimer timer;
    timer.start();
    const int rows = pass();
    const double ms = timer.nsecsElapsed() / 1e6;
    std::printf("%-44s %8.1f ms (%d rows changed)\n", label, ms, rows);
    return ms;
}
} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    auto option = [&](const QString& name, const QString& fallback) {
        return benchOption(args, name, fallback);
    };
    // The temporary folder lasts until main returns and is used only when --data-dir is absent; a
    // folder given with --data-dir is created if needed and is not removed afterwards.
    QTemporaryDir tmp;
    const QString dir = option("--data-dir", tmp.path());
    QDir().mkpath(dir);
    Database db;
    db.open(AppPaths(dir).database());
    const int copies = fillWhenEmpty(db, args);
    std::printf("library of %d copies\n", copies);

    Progress progress;
    double worst = 0;
    // Writing the same cover name into every row sets up the scrambled case for the first pass.
    // The second, identical pass then times the settled case on what the first left behind.
    db.exec("UPDATE Table1 SET Images = 'autre.JPG'");
    worst = std::max(worst, timed("cover names, every row to change", [&] {
                         return CatalogueUpkeep::normaliseCoverNames(db, progress);
                     }));
    worst = std::max(worst, timed("cover names, settled (each start)", [&] {
                         return CatalogueUpkeep::normaliseCoverNames(db, progress);
                     }));
    // Zeroing both copy counters in every row does the same for renumbering before its timed pair
    // of passes.
    db.exec("UPDATE Table1 SET NbrExemplaire = 0, MaxExemplaire = 0");
    worst = std::max(worst, timed("copy renumbering, every row to change",
                                  [&] { return CatalogueUpkeep::renumberCopies(db, progress); }));
    worst = std::max(worst, timed("copy renumbering, settled (each quit)",
                                  [&] { return CatalogueUpkeep::renumberCopies(db, progress); }));
    // The exit status is 1 when any of the four passes took a second or more and 0 otherwise, so a
    // script can fail on a slow pass.
    return worst < 1000.0 ? 0 : 1;
}
