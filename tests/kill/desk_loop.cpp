// Lends and returns copies at random through the loan and return desks, as fast as it can, for
// the kill test (kill-test.sh): it is killed at random moments and the data folder checked.
// Usage: desk_loop --data-dir DIR [--rounds N] [--seed S]; 0 rounds only opens the library,
// which appends the journal lines a killed run left waiting.
#include "app/Session.h"
#include "app/Startup.h"
#include "circulation/LoanDesk.h"
#include "circulation/ReturnDesk.h"
#include "core/BatchPrompter.h"
#include "db/Database.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <cstdio>

namespace {
QString option(const QStringList& args, const QString& name, const QString& fallback) {
    const qsizetype at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args.at(at + 1) : fallback;
}

QList<qint64> numbers(Database& db, const QString& sql) {
    QList<qint64> out;
    QSqlQuery q = db.exec(sql);
    while (q.next())
        out << q.value(0).toLongLong();
    return out;
}
} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    Session session(option(args, "--data-dir", QString()), std::make_unique<BatchPrompter>());
    QString error;
    if (!session.open(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    Library& library = session.library();
    Startup(library).loadSettings();
    Database& db = session.db();
    const QList<qint64> copies = numbers(db, "SELECT NumLivre FROM Table1 WHERE Empruntable <> 0 "
                                             "AND Isbn13 LIKE '978%' ORDER BY NumLivre LIMIT 300");
    const QList<qint64> borrowers =
        numbers(db, "SELECT NumEmprunteur FROM Emprunteurs WHERE TRIM(COALESCE(EmpNom, '')) "
                    "<> '' ORDER BY NumEmprunteur LIMIT 200");
    if (copies.isEmpty() || borrowers.isEmpty()) {
        std::fprintf(stderr, "no copies or no borrowers\n");
        return 1;
    }
    const int rounds = option(args, "--rounds", "1000").toInt();
    QRandomGenerator rng(option(args, "--seed", "1").toUInt());
    LoanDesk loans(library);
    ReturnDesk returns(library);
    loans.open();
    returns.open();
    int lent = 0, returned = 0;
    for (int i = 0; i < rounds; ++i) {
        const qint64 copy = copies.at(rng.bounded(copies.size()));
        if (db.scalar("SELECT NumEmprunteur FROM Table1 WHERE NumLivre = ?", {copy}).toLongLong() ==
            0) {
            // "Rechercher" with the copy's number and a pupil's card, then "Emprunter".
            loans.cancel();
            loans.state().itemCode.clear();
            loans.state().inventory = QString::number(copy);
            loans.state().borrower = QString::number(borrowers.at(rng.bounded(borrowers.size())));
            loans.search();
            if (loans.canLend()) {
                loans.lend();
                ++lent;
            }
        } else {
            // Its inventory label scanned, "Chercher", then "Rangement".
            returns.open();
            returns.state().itemCode = QStringLiteral("I%1").arg(copy);
            returns.itemEnter();
            returns.search();
            returns.shelve();
            ++returned;
        }
    }
    std::printf("%d lent, %d returned\n", lent, returned);
    return 0;
}
