// New-book entry benchmark: opening the books panel (last number and the strip of the six
// latest covers), the scan of a stored code (its record shown), and the save of one copy, each
// through the NewBookEntry service as the panel calls it, on the given library and on one of
// 1,000 copies: the two must cost the same. Then the descriptors of a 2,500-character résumé
// against the shipped thesaurus, and "Exporter N° ISBN". The saves and the export run on a copy
// of the database in a temporary folder: the library benchmarked is never changed.
// Usage: bench_entry [--copies N] [--data-dir DIR] [--runs N]
#include "BenchFakes.h"
#include "BenchOptions.h"
#include "catalogue/BookLookup.h"
#include "catalogue/BookText.h"
#include "catalogue/NewBookEntry.h"
#include "catalogue/OfflineList.h"
#include "core/AppPaths.h"
#include "core/Clock.h"
#include "core/Library.h"
#include "core/Opener.h"
#include "core/Prompter.h"
#include "core/ReferenceLists.h"
#include "db/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

double timeMs(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

struct Figures {
    int copies = 0;
    double open = 0, scan = 0, save = 0;
};

// Open, scan and save on a copy of the library in `dir`.
Figures measure(const QString& dir, const QStringList& args, int runs) {
    Figures f;
    {
        Database source;
        source.open(AppPaths(dir).database());
        f.copies = fillWhenEmpty(source, args);
    }
    QTemporaryDir work;
    AppPaths paths(work.path());
    QFile::copy(AppPaths(dir).database(), paths.database());
    Database db;
    db.open(paths.database());
    SilentPrompter prompter;
    NoOpener opener;
    FixedDayClock clock(QDate(2024, 12, 25));
    Library library(paths, db, prompter, opener, clock);
    NoBookLookup lookup;
    NewBookEntry entry(library, lookup);

    QStringList codes;
    QSqlQuery q = db.exec("SELECT Isbn13 FROM Table1 WHERE Type = 'LIVRE' AND "
                          "Isbn13 LIKE '978%' AND MaxExemplaire <> 0");
    while (q.next())
        codes << q.value(0).toString();
    if (codes.isEmpty()) {
        std::fprintf(stderr, "no ISBN in the library\n");
        return f;
    }
    QRandomGenerator rng(7);
    std::vector<double> opens, scans, saves;
    for (int i = 0; i < runs; ++i) {
        opens.push_back(timeMs([&] { entry.open(); }));
        entry.state().book.title.clear();
        entry.state().scan = codes.at(rng.bounded(codes.size()));
        scans.push_back(timeMs([&] { entry.key(true); }));
        // One more copy of the title shown, as the save button stores it.
        saves.push_back(timeMs([&] { entry.save(); }));
    }
    f.open = median(opens);
    f.scan = median(scans);
    f.save = median(saves);
    return f;
}
} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTemporaryDir tmp, small;
    const QString dir = benchOption(args, "--data-dir", tmp.path());
    QDir().mkpath(dir);
    const int runs = benchOption(args, "--runs", "200").toInt();

    const Figures big = measure(dir, args, runs);
    const Figures little = measure(small.path(),
                                   {QStringLiteral("--copies"), QStringLiteral("1000"),
                                    QStringLiteral("--borrowers"), QStringLiteral("100")},
                                   runs);
    for (const Figures& f : {big, little})
        std::printf("%7d copies: open %.3f ms, scan of a stored code %.3f ms, save of one copy "
                    "%.3f ms (medians of %d)\n",
                    f.copies, f.open, f.scan, f.save, runs);
    std::printf("scan target 5 ms: %s\n", big.scan < 5 ? "met" : "MISSED");

    // Descriptors: a 2,500-character résumé against the shipped thesaurus.
    AppPaths paths(dir);
    const QStringList thesaurus = ReferenceLists::keywordTable(paths);
    QString summary;
    const QStringList words = {QStringLiteral("le"),     QStringLiteral("chat"),
                               QStringLiteral("jardin"), QStringLiteral("école"),
                               QStringLiteral("voyage"), QStringLiteral("histoire"),
                               QStringLiteral("des"),    QStringLiteral("animaux")};
    for (int i = 0; summary.size() < 2500; ++i)
        summary += words.at(i % words.size()) + QLatin1Char(' ');
    summary.truncate(2500);
    std::vector<double> descriptorTimes;
    QString descriptors;
    for (int i = 0; i < runs; ++i)
        descriptorTimes.push_back(timeMs([&] {
            descriptors = BookText::descriptors(QStringLiteral("Un titre"), summary, {}, thesaurus);
        }));
    std::printf("descriptors of a 2,500-character résumé, %lld thesaurus entries: %.3f ms "
                "(%s)\n",
                static_cast<long long>(thesaurus.size()), median(descriptorTimes),
                qPrintable(descriptors));

    // "Exporter N° ISBN" on the whole library, written into a temporary folder.
    QTemporaryDir work;
    AppPaths exportPaths(work.path());
    QFile::copy(paths.database(), exportPaths.database());
    Database db;
    db.open(exportPaths.database());
    SilentPrompter prompter;
    NoOpener opener;
    FixedDayClock clock(QDate(2024, 12, 25));
    Library library(exportPaths, db, prompter, opener, clock);
    std::vector<double> exports;
    for (int i = 0; i < 5; ++i)
        exports.push_back(timeMs([&] { (void)OfflineList::exportCodes(library); }));
    std::printf("Exporter N° ISBN, %d copies: %.1f ms (median of 5)\n", big.copies,
                median(exports));
    return big.scan < 5 ? 0 : 1;
}
