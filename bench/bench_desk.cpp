// Loan desk benchmark on a generated library: a scan ("Rechercher" with a book's code and a
// borrower's number, through the LoanDesk service exactly as the panel calls it: the copies,
// the borrower, the loan and late counts, the four thumbnails', cover and photo look-ups) and
// a loan ("Emprunter": the copy, the borrower and the journal line waiting in one transaction,
// then the line appended and taken out of the waiting table).
// Each is set against the sqlite3 command line running the same statements on the same file,
// and the ratio is printed (target 1.5; a scan's median must stay under 1 ms).
// Usage: bench_desk [--copies N] [--borrowers B] [--data-dir DIR] [--scans N] [--loans N]
#include "BenchFakes.h"
#include "BenchOptions.h"
#include "circulation/LoanDesk.h"
#include "core/AppPaths.h"
#include "core/Clock.h"
#include "core/Library.h"
#include "core/Opener.h"
#include "core/Prompter.h"
#include "db/Borrower.h"
#include "db/BorrowerStore.h"
#include "db/Database.h"
#include "db/Item.h"
#include "db/ItemStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QString quoted(const QString& text) {
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QLatin1String("''")) +
           QLatin1Char('\'');
}

// The sqlite3 command line's time for `script` on `file`, less its time for an empty script,
// per `count` (median of `runs` runs); -1 when it cannot run.
double commandLineMs(const QString& file, const QString& script, int count, int runs = 3) {
    const auto run = [&](const QString& text) {
        std::vector<double> times;
        for (int i = 0; i < runs; ++i) {
            QProcess process;
            process.setStandardOutputFile(QProcess::nullDevice());
            QElapsedTimer timer;
            timer.start();
            process.start(QStringLiteral("sqlite3"), {file});
            process.write(text.toUtf8());
            process.closeWriteChannel();
            if (!process.waitForFinished(-1) || process.exitCode() != 0)
                return -1.0;
            times.push_back(timer.nsecsElapsed() / 1e6);
        }
        return median(times);
    };
    const double empty = run(QString());
    const double full = run(script);
    return empty < 0 || full < 0 ? -1 : (full - empty) / count;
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
    AppPaths paths(dir);
    Database db;
    db.open(paths.database());
    const int copies = fillWhenEmpty(db, args);
    SilentPrompter prompter;
    NoOpener opener;
    FixedDayClock clock(QDate(2024, 3, 5));
    Library library(paths, db, prompter, opener, clock);
    // The loans' journal lines are taken back off at the end.
    const QString journal = paths.path(AppPaths::Journal);
    const qint64 journalSize = QFileInfo::exists(journal) ? QFileInfo(journal).size() : -1;

    // Scans: a random book's code and a random borrower who holds books.
    QStringList codes;
    QSqlQuery q = db.exec("SELECT Isbn13 FROM Table1 WHERE Type = 'LIVRE' AND "
                          "Isbn13 LIKE '978%' AND MaxExemplaire <> 0");
    while (q.next())
        codes << q.value(0).toString();
    QList<qint64> holders;
    q = db.exec("SELECT DISTINCT NumEmprunteur FROM Table1 WHERE NumEmprunteur <> 0");
    while (q.next())
        holders << q.value(0).toLongLong();
    if (codes.isEmpty() || holders.isEmpty()) {
        std::fprintf(stderr, "no books or no loans in the library\n");
        return 1;
    }

    const int scans = option("--scans", "2000").toInt();
    QRandomGenerator rng(7);
    LoanDesk desk(library);
    desk.open();
    std::vector<double> scanTimes;
    QString scanScript;
    const QString itemSelect = Item::fields().selectSql();
    const QString borrowerSelect = Borrower::fields().selectSql();
    int found = 0;
    for (int i = 0; i < scans; ++i) {
        const QString code = codes.at(rng.bounded(codes.size()));
        const qint64 holder = holders.at(rng.bounded(holders.size()));
        QElapsedTimer timer;
        timer.start();
        desk.cancel();
        desk.state().itemCode = code;
        desk.state().borrower = QString::number(holder);
        desk.search();
        scanTimes.push_back(timer.nsecsElapsed() / 1e6);
        found += desk.canLend() ? 1 : 0;
        scanScript += QStringLiteral("%1 WHERE Isbn13 = %2 ORDER BY NbrExemplaire, NumLivre;\n"
                                     "%1 WHERE NumEmprunteur = %3 ORDER BY DateRetour, NumLivre;\n"
                                     "%4 WHERE NumEmprunteur = %3;\n")
                          .arg(itemSelect, quoted(code), QString::number(holder), borrowerSelect);
    }
    const double scanMedian = median(scanTimes);
    double scanMean = 0;
    for (double t : scanTimes)
        scanMean += t;
    scanMean /= scanTimes.size();
    const double scanEngine = commandLineMs(paths.database(), scanScript, scans);

    // Loans: free copies lent to random borrowers, then given back so the library stays as
    // it was for the next run.
    const int loans = option("--loans", "100").toInt();
    QList<qint64> free;
    q = db.exec("SELECT NumLivre FROM Table1 WHERE NumEmprunteur = 0 AND Empruntable <> 0 AND "
                "Type = 'LIVRE' AND Isbn13 LIKE '978%' ORDER BY NumLivre LIMIT ?",
                {loans});
    while (q.next())
        free << q.value(0).toLongLong();
    std::vector<double> loanTimes;
    QString loanScript;
    // The rows as they were, written back after each round of loans.
    QList<Item> copiesBefore;
    QList<Borrower> borrowersBefore;
    QList<QPair<qint64, qint64>> lent; // copy, borrower
    for (qint64 number : free) {
        const qint64 borrower = holders.at(rng.bounded(holders.size()));
        desk.cancel();
        desk.state().itemCode = QString();
        desk.state().inventory = QString::number(number);
        desk.state().borrower = QString::number(borrower);
        desk.search();
        if (!desk.canLend())
            continue;
        copiesBefore << *ItemStore::find(db, number);
        borrowersBefore << *BorrowerStore::find(db, borrower);
        QElapsedTimer timer;
        timer.start();
        desk.lend();
        loanTimes.push_back(timer.nsecsElapsed() / 1e6);
        lent << qMakePair(number, borrower);
        loanScript +=
            QStringLiteral("BEGIN;\n%1 WHERE NumLivre = %2;\n"
                           "SELECT Mail FROM Emprunteurs WHERE NumEmprunteur = %3;\n"
                           "UPDATE Table1 SET EmpNom = 'NOM', EmpPrenom = 'Prenom', "
                           "EmpClasse = 'CM1', NumEmprunteur = %3, DateRetour = '2024-03-12', "
                           "DateEmprunt = '2024-03-05', Photo_rangement = 'nom@example.org', "
                           "NbreFoisEmprunte = '00001' WHERE NumLivre = %2 AND "
                           "TRIM(COALESCE(EmpNom, '')) = '';\n"
                           "UPDATE Emprunteurs SET NbrEmpruntsTotal = "
                           "COALESCE(CAST(NbrEmpruntsTotal AS INTEGER), 0) + 1, "
                           "NbrEmpruntsEnCours = COALESCE(CAST(NbrEmpruntsEnCours AS INTEGER), 0) "
                           "+ 1, NumINE = '05/03/2024' WHERE NumEmprunteur = %3;\n"
                           "SELECT Position + Taille FROM JournalEnAttente ORDER BY Num DESC "
                           "LIMIT 1;\n"
                           "INSERT INTO JournalEnAttente (Ligne, Position, Taille) VALUES "
                           "('Sortie;05/03/2024;9780000000000;Titre [];Auteur;NOM;Prenom;CM1;1;"
                           "Roman', 0, 70);\nCOMMIT;\n"
                           "SELECT Num, Ligne, Position FROM JournalEnAttente ORDER BY Num;\n"
                           "BEGIN;\nDELETE FROM JournalEnAttente WHERE Num = -1;\n"
                           "SELECT Num, Ligne, Position FROM JournalEnAttente ORDER BY Num;\n"
                           "DELETE FROM JournalEnAttente;\nCOMMIT;\n")
                .arg(itemSelect, QString::number(number), QString::number(borrower));
    }
    const auto giveBack = [&] {
        db.exec("BEGIN");
        for (const Item& copy : copiesBefore)
            ItemStore::update(db, copy);
        // Each borrower once, as they were before their first loan of the round.
        for (auto it = borrowersBefore.crbegin(); it != borrowersBefore.crend(); ++it)
            BorrowerStore::update(db, *it);
        db.exec("COMMIT");
    };
    giveBack();
    if (journalSize < 0)
        QFile::remove(journal);
    else
        QFile(journal).resize(journalSize);
    // The same loans by the command line, once (a second run would find the copies out).
    const double loanEngine =
        commandLineMs(paths.database(), loanScript, std::max<qsizetype>(1, lent.size()), 1);
    giveBack();
    const double loanMedian = median(loanTimes);

    std::printf("%d copies; desk scan (copies, borrower, loans, pictures): median %.3f ms, mean "
                "%.3f ms over %d scans (%d ready to lend)\n",
                copies, scanMedian, scanMean, scans, found);
    if (scanEngine > 0)
        std::printf("  sqlite3 command line, same statements: %.3f ms per scan; ratio %.2f "
                    "(target 1.50)\n",
                    scanEngine, scanMean / scanEngine);
    std::printf("desk loan (copy, borrower, journal): median %.3f ms over %lld loans\n", loanMedian,
                static_cast<long long>(lent.size()));
    if (loanEngine > 0)
        std::printf("  sqlite3 command line, same writes: %.3f ms per loan; ratio %.2f\n",
                    loanEngine, loanMedian / loanEngine);
    return scanMedian < 1.0 ? 0 : 1;
}
