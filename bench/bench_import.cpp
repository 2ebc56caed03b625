// Pupil import benchmark: a September update of a generated library's 3,000 borrowers on a
// copy of its database, from a file of 3,000 lines where a third of the pupils changed class,
// 300 are new and 300 have left. Prints the time to plan and to apply (target 0.5 s each).
// Usage: bench_import [--data-dir DIR]
#include "BenchOptions.h"
#include "borrowers/PupilImport.h"
#include "core/AppPaths.h"
#include "db/Database.h"
#include "db/Statement.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTemporaryDir tmp, work;
    const QString dir = benchOption(args, "--data-dir", tmp.path());
    QDir().mkpath(dir);
    {
        Database source;
        source.open(AppPaths(dir).database());
        fillWhenEmpty(source, args);
    }
    AppPaths paths(work.path());
    QFile::copy(AppPaths(dir).database(), paths.database());
    Database db;
    db.open(paths.database());

    // Generated names repeat; pupils of a real school rarely do. Last-loan marks are cleared so
    // that leavers without a copy out go.
    Statement(db, QStringLiteral("UPDATE Emprunteurs SET EmpPrenom = EmpPrenom || ' ' || "
                                 "NumEmprunteur, NumINE = ''"))
        .run();

    // The file: every borrower but the last 300, a third of them in another class, 300 new.
    QByteArray file = "Nom élève;Prénom élève;Libellé classe\r\n";
    int n = 0;
    Statement all(db, QStringLiteral("SELECT EmpNom, EmpPrenom, Classe FROM Emprunteurs "
                                     "ORDER BY NumEmprunteur"));
    QList<QStringList> borrowers;
    while (all.next())
        borrowers << QStringList{all.text(0), all.text(1), all.text(2)};
    for (int i = 0; i + 300 < borrowers.size(); ++i, ++n) {
        const QStringList& b = borrowers.at(i);
        const QString classe = i % 3 == 0 ? QStringLiteral("CLASSE %1").arg(i % 11) : b.at(2);
        file += (b.at(0) + ";" + b.at(1) + ";" + classe + "\r\n").toUtf8();
    }
    for (int i = 0; i < 300; ++i)
        file += QStringLiteral("NOUVEAU%1;Élève;CP\r\n").arg(i).toUtf8();

    PupilImport import(db);
    QElapsedTimer clock;
    clock.start();
    const PupilFile::Read read = PupilFile::pupils(file);
    const PupilImport::Plan plan = import.plan(PupilImport::Mode::Update, read);
    const double planMs = clock.nsecsElapsed() / 1e6;
    clock.restart();
    import.apply(plan);
    const double applyMs = clock.nsecsElapsed() / 1e6;
    std::printf("%d lines against %lld borrowers: %s\n", n + 300,
                static_cast<long long>(borrowers.size()), qPrintable(plan.summary()));
    std::printf("read and plan %.1f ms, apply %.1f ms (target 500 ms each)\n", planMs, applyMs);
    return planMs < 500 && applyMs < 500 ? 0 : 1;
}
