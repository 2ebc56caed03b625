// Lists benchmark on a generated library (100,000 copies and 3,000 borrowers by default, about
// one copy in twelve out): each of the four lists written whole, pages and spreadsheet files,
// as the panel and `pretalis lists` write them. Prints the median of --runs runs of each and
// the rows listed; the overdue pages must stay under one second.
// Usage: bench_lists [--copies N] [--borrowers B] [--data-dir DIR] [--runs N]
#include "BenchFakes.h"
#include "BenchOptions.h"
#include "circulation/LoanLists.h"
#include "core/AppPaths.h"
#include "core/Library.h"
#include "db/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTemporaryDir tmp;
    const QString dir = benchOption(args, "--data-dir", tmp.path());
    const int runs = benchOption(args, "--runs", "5").toInt();
    QDir().mkpath(dir);
    AppPaths paths(dir);
    Database db;
    db.open(paths.database());
    const int copies = fillWhenEmpty(db, args);
    SilentPrompter prompter;
    NoOpener opener;
    // The generated loans are due around today.
    FixedDayClock clock(QDate::currentDate());
    Library library(paths, db, prompter, opener, clock);
    LoanLists lists(library);

    const int out = db.scalar("SELECT COUNT(*) FROM Table1 WHERE EmpNom <> ''").toInt();
    const int late = int(lists.overdue({}).size());
    std::printf("bench_lists: %d copies, %d out, %d overdue\n", copies, out, late);
    const struct {
        const char* name;
        LoanLists::Kind kind;
    } all[] = {{"out, text", LoanLists::Kind::OutText},
               {"out, pictures", LoanLists::Kind::OutPictures},
               {"overdue, text", LoanLists::Kind::OverdueText},
               {"overdue, pictures", LoanLists::Kind::OverduePictures}};
    bool fast = true;
    for (const auto& list : all) {
        std::vector<double> times;
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer timer;
            timer.start();
            if (!lists.write(list.kind, {})) {
                std::fprintf(stderr, "bench_lists: %s could not be written\n", list.name);
                return 1;
            }
            times.push_back(timer.nsecsElapsed() / 1e6);
        }
        const double ms = median(times);
        std::printf("  %-18s %8.1f ms\n", list.name, ms);
        if (list.kind == LoanLists::Kind::OverdueText ||
            list.kind == LoanLists::Kind::OverduePictures)
            fast = fast && ms < 1000;
    }
    std::printf("bench_lists: overdue pages %s one second\n", fast ? "under" : "OVER");
    return fast ? 0 : 1;
}
