// Desk look-up benchmark: find a copy by its code and the borrower who holds it, on a generated
// library. Usage: bench_desk [--copies N] [--borrowers B] [--data-dir DIR]
#include "BenchOptions.h"
#include "core/AppPaths.h"
#include "db/BorrowerStore.h"
#include "db/Database.h"
#include "db/ItemStore.h"
#include "db/SyntheticLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    auto option = [&](const QString& name, const QString& fallback) {
        return benchOption(args, name, fallback);
    };
    SyntheticLibrary::Options options;
    options.copies = option("--copies", "100000").toInt();
    options.borrowers = option("--borrowers", "3000").toInt();

    QTemporaryDir tmp;
    const QString dir = option("--data-dir", tmp.path());
    QDir().mkpath(dir);
    AppPaths paths(dir);
    Database db;
    db.open(paths.database());
    if (ItemStore::lastNumLivre(db) == 0) {
        QElapsedTimer timer;
        timer.start();
        const SyntheticLibrary::Result r = SyntheticLibrary::generate(db, options);
        std::printf("generated %d copies, %d borrowers in %lld ms\n", r.copies, r.borrowers,
                    static_cast<long long>(timer.elapsed()));
    }

    QStringList codes;
    QSqlQuery q = db.exec("SELECT Isbn13 FROM Table1 WHERE NumEmprunteur <> 0");
    while (q.next())
        codes << q.value(0).toString();
    if (codes.isEmpty()) {
        std::fprintf(stderr, "no loans in the library\n");
        return 1;
    }

    const int rounds = 2000;
    QRandomGenerator rng(7);
    QElapsedTimer timer;
    timer.start();
    qint64 found = 0;
    for (int i = 0; i < rounds; ++i) {
        const QList<Item> copies = ItemStore::findByCode(db, codes.at(rng.bounded(codes.size())));
        for (const Item& copy : copies)
            if (copy.isOut() && BorrowerStore::find(db, copy.NumEmprunteur))
                ++found;
    }
    const double ms = timer.nsecsElapsed() / 1e6 / rounds;
    std::printf("desk scan (copy by Isbn13 and its holder): %.3f ms per scan over %d scans "
                "(%lld holders found)\n",
                ms, rounds, static_cast<long long>(found));
    return ms < 5.0 ? 0 : 1;
}
