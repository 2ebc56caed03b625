/*
 * Writes loans and returns through statements prepared once in the constructor and reused on every
 * call. lend() reads the borrower's mail first, then claims the copy only if its EmpNom is blank.
 * Only when that claim changed a row does it add to the borrower's counters and queue the journal
 * line. giveBack() follows the same order, clearing the copy only while the given borrower still
 * holds it. Text bound into Table1 goes through Schema so it fits the column widths.
 */
#include "db/LoanStore.h"

#include "db/Database.h"
#include "db/Schema.h"
#include "db/Values.h"

namespace {
// Cuts a value to what Schema allows for the named Table1 column; an unknown column passes the
// value through as text.
QString copyText(const char* column, const QString& value) {
    return Schema::cut(QStringLiteral("Table1"), QString::fromLatin1(column), value);
}
} // namespace

// Every statement is prepared here, so an SQL error or a closed database throws from the
// constructor rather than at the first loan.
LoanStore::LoanStore(Database& db, const QString& journalPath)
    : m_handle(db.handle()), m_journal(db, journalPath),
      m_mail(db, QStringLiteral("SELECT Mail FROM Emprunteurs WHERE NumEmprunteur = ?")),
      m_lend(db, QStringLiteral("UPDATE Table1 SET EmpNom = ?, EmpPrenom = ?, EmpClasse = ?, "
                                "NumEmprunteur = ?, DateRetour = ?, DateEmprunt = ?, "
                                "Photo_rangement = ?, NbreFoisEmprunte = ? "
                                "WHERE NumLivre = ? AND TRIM(COALESCE(EmpNom, '')) = ''")),
      // A counter is read as a number, NULL or an empty text as none: "+ 1" alone keeps a
      // NULL a NULL.
      m_countLoan(db, QStringLiteral("UPDATE Emprunteurs SET NbrEmpruntsTotal = "
                                     "COALESCE(CAST(NbrEmpruntsTotal AS INTEGER), 0) + 1, "
                                     "NbrEmpruntsEnCours = "
                                     "COALESCE(CAST(NbrEmpruntsEnCours AS INTEGER), 0) + 1, "
                                     "NumINE = ? WHERE NumEmprunteur = ?")),
      m_giveBack(db, QStringLiteral("UPDATE Table1 SET DateEmprunt = NULL, DateRetour = NULL, "
                                    "EmpNom = '', EmpPrenom = '', EmpClasse = '', "
                                    "NumEmprunteur = 0 WHERE NumLivre = ? AND "
                                    "NumEmprunteur = ?")),
      m_countReturn(db, QStringLiteral("UPDATE Emprunteurs SET NbrEmpruntsEnCours = CASE WHEN "
                                       "COALESCE(CAST(NbrEmpruntsEnCours AS INTEGER), 0) > 0 THEN "
                                       "CAST(NbrEmpruntsEnCours AS INTEGER) - 1 ELSE 0 END "
                                       "WHERE NumEmprunteur = ?")) {}

LoanStore::Lent LoanStore::lend(const Loan& loan, const QStringList& journalLine) {
    m_mail.bind({loan.borrower});
    // No borrower row means nothing has been written yet, so this early return leaves the caller's
    // transaction unchanged.
    if (!m_mail.next())
        return Lent::UnknownBorrower;
    const QString mail = m_mail.text(0);
    // Ends the read so the statement holds no lock before the UPDATEs run.
    m_mail.reset();
    // Values follow the order of the "?" in m_lend. The blank-EmpNom condition makes zero changed
    // rows mean the copy is already lent, or has no row; either way nothing was written.
    if (m_lend.run({copyText("EmpNom", loan.surname), copyText("EmpPrenom", loan.firstName),
                    copyText("EmpClasse", loan.classe), loan.borrower, loan.due, loan.lent,
                    copyText("Photo_rangement", mail), loan.timesLent, loan.copy}) == 0)
        return Lent::CopyTaken;
    // The day of the last loan is kept in NumINE, as other installations read it.
    m_countLoan.run({Schema::cut(QStringLiteral("Emprunteurs"), QStringLiteral("NumINE"),
                                 Values::dateText(loan.lent)),
                     loan.borrower});
    // An empty line list means no journal entry for this change.
    if (!journalLine.isEmpty())
        m_journal.add(journalLine);
    return Lent::Done;
}

bool LoanStore::giveBack(qint64 copy, qint64 borrower, const QStringList& journalLine) {
    // Matching on both copy and borrower means a copy now held by someone else changes nothing,
    // and the borrower's counter is then left alone.
    if (m_giveBack.run({copy, borrower}) == 0)
        return false;
    m_countReturn.run({borrower});
    if (!journalLine.isEmpty())
        m_journal.add(journalLine);
    return true;
}

// Uses a one-off statement on the given connection, so no store is needed. Rows whose EmpNom is
// NULL do not match "<> ''" and are not counted in the result.
int LoanStore::endAllLoans(Database& db) {
    return Statement(db, QStringLiteral("UPDATE Table1 SET EmpNom = '', EmpPrenom = '', "
                                        "NumEmprunteur = 0, DateEmprunt = NULL, "
                                        "DateRetour = NULL WHERE EmpNom <> ''"))
        .run();
}
