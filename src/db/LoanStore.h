#pragma once

#include "core/Outcome.h"
#include "db/JournalQueue.h"
#include "db/Statement.h"

#include <QDate>
#include <QString>
#include <QStringList>

class Database;
struct sqlite3;

// The only code that lends or gives back a copy: the copy's row, the borrower's counters and
// the journal line, written together in the caller's transaction. The desks, the emergency
// loans and the replay of the journal all come here, so the counters always follow the copies.
// The statements are prepared once: keep one store per connection.
class LoanStore {
public:
    LoanStore(Database& db, const QString& journalPath);

    struct Loan {
        qint64 copy = 0;     // NumLivre
        qint64 borrower = 0; // NumEmprunteur
        QString surname, firstName, classe;
        QDate lent, due;
        QString timesLent; // NbreFoisEmprunte once lent
    };
    enum class Lent { Done, CopyTaken, UnknownBorrower };

    // Within the caller's transaction; nothing is written unless Done. The copy takes the
    // borrower, the dates and the borrower's mail (read by the overdue reminders); the
    // borrower counts one more loan, in total and out, and the day of it. A journal line, when
    // given, is kept with the change.
    Lent lend(const Loan& loan, const QStringList& journalLine = {});
    // Within the caller's transaction: false, and nothing written, when `borrower` no longer
    // holds the copy. The borrower has one loan less out, never fewer than none.
    bool giveBack(qint64 copy, qint64 borrower, const QStringList& journalLine = {});
    // Within the caller's transaction: every copy back in the library at once, when the
    // borrowers are all removed (their counters go with them). Returns the copies cleared.
    static int endAllLoans(Database& db);
    // Once the transaction is committed: its journal line, and any left waiting, appended.
    Outcome flushJournal() { return m_journal.flush(); }

    sqlite3* handle() const { return m_handle; }

private:
    sqlite3* m_handle;
    JournalQueue m_journal;
    Statement m_mail, m_lend, m_countLoan, m_giveBack, m_countReturn;
};
