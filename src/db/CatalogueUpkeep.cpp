/*
 * Runs whole-catalogue upkeep on Table1, each pass a single SQL statement run by runPass. runPass
 * checks for a stop, opens one progress stage, runs the statement in its own transaction and
 * commits. Cover names are rebuilt from the ISBN codes, rows without a title or marked "@" are
 * deleted, and copy numbers are recomputed with window functions. Both UPDATEs touch only rows
 * whose stored values differ, so the counts they return are the rows actually changed.
 */
#include "db/CatalogueUpkeep.h"

#include "core/Progress.h"
#include "db/Database.h"
#include "db/Statement.h"
#include "db/Transaction.h"

namespace {
// One statement in its own transaction; returns the rows it changed.
int runPass(Database& db, Progress& progress, const QString& label, const QString& sql,
            const QVariantList& values = {}) {
    // A stop asked before the pass starts returns 0 with nothing opened or changed.
    if (progress.isCancelled())
        return 0;
    // A total of 0: the stage has no steps to count.
    progress.begin(label, 0);
    Transaction transaction(db);
    Statement statement(db, sql);
    const int changed = statement.run(values);
    transaction.commit();
    progress.finish();
    return changed;
}

// What counts as blank in a title: spaces, tabs, line ends and the no-break space.
const QString kBlanks = QStringLiteral(" \t\r\n\u00A0");
} // namespace

int CatalogueUpkeep::normaliseCoverNames(Database& db, Progress& progress) {
    // For example, Isbn13 "3780000000001" with Isbn10 "12*" gives "3780000000001_12.jpg", and any
    // other code X gives "X.jpg". coalesce turns a missing code into an empty string. The BINARY
    // comparison rewrites a name that differs only in case.
    return runPass(
        db, progress, QStringLiteral("Noms des couvertures"),
        QStringLiteral(
            "WITH wanted AS (SELECT NumLivre, CASE WHEN substr(Isbn13, 1, 3) IN ('378', '379') "
            "THEN coalesce(Isbn13, '') || '_' || replace(coalesce(Isbn10, ''), '*', '') || '.jpg' "
            "ELSE coalesce(Isbn13, '') || '.jpg' END AS name FROM Table1) "
            "UPDATE Table1 SET Images = wanted.name FROM wanted "
            "WHERE Table1.NumLivre = wanted.NumLivre "
            "AND (Table1.Images IS NULL OR Table1.Images COLLATE BINARY <> wanted.name)"));
}

int CatalogueUpkeep::removeUntitledItems(Database& db, Progress& progress) {
    // The bound kBlanks is trim's set of characters, so a title made only of spaces, tabs, line
    // ends or no-break spaces trims to '' and is deleted. "@" must be the whole title.
    return runPass(db, progress, QStringLiteral("Suppression des fiches sans titre"),
                   QStringLiteral("DELETE FROM Table1 WHERE Titre IS NULL OR trim(Titre, ?) = '' "
                                  "OR Titre = '@'"),
                   {kBlanks});
}

int CatalogueUpkeep::renumberCopies(Database& db, Progress& progress) {
    // Titles compare exactly here (case and blanks count), unlike the NOCASE column.
    return runPass(
        db, progress, QStringLiteral("Numérotation des exemplaires"),
        QStringLiteral(
            "WITH runs AS (SELECT NumLivre, row_number() OVER w AS n, "
            "(lead(NumLivre) OVER w IS NULL) AS last FROM Table1 "
            "WINDOW w AS (PARTITION BY Titre COLLATE BINARY ORDER BY NumLivre)) "
            "UPDATE Table1 SET NbrExemplaire = runs.n, MaxExemplaire = runs.last FROM runs "
            "WHERE Table1.NumLivre = runs.NumLivre "
            "AND (Table1.NbrExemplaire IS NOT runs.n OR Table1.MaxExemplaire IS NOT runs.last)"));
}
