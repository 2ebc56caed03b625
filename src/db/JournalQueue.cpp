#include "db/JournalQueue.h"

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Transaction.h"

JournalQueue::JournalQueue(Database& db, const QString& journalPath)
    : m_db(db), m_journal(journalPath),
      m_last(db, QStringLiteral("SELECT Position + Taille FROM JournalEnAttente "
                                "ORDER BY Num DESC LIMIT 1")),
      m_insert(db, QStringLiteral("INSERT INTO JournalEnAttente (Ligne, Position, Taille) "
                                  "VALUES (?, ?, ?)")),
      m_waiting(db, QStringLiteral("SELECT Num, Ligne, Position FROM JournalEnAttente "
                                   "ORDER BY Num")),
      m_remove(db, QStringLiteral("DELETE FROM JournalEnAttente WHERE Num = ?")) {}

void JournalQueue::add(const QStringList& values) {
    const QString line = Journal::line(values);
    // After the lines still waiting, which go first; else at today's end of the file.
    m_last.bind({});
    const qint64 position = m_last.next() ? m_last.integer(0) : m_journal.end();
    m_last.reset();
    m_insert.run({line, position, qint64(Journal::bytes(line).size())});
}

Outcome JournalQueue::flush() {
    // Called once the change is stored: a base busy or full now must not be told as the
    // change lost. The lines stay waiting and go with the next write or the next start.
    try {
        return append();
    } catch (const DatabaseError& e) {
        return Outcome::failure(
            QStringLiteral("Le changement est enregistré, mais sa ligne du journal attend dans "
                           "la base : elle sera ajoutée à Journal.csv à la prochaine écriture."),
            e.message());
    }
}

Outcome JournalQueue::append() {
    m_waiting.bind({});
    if (!m_waiting.next())
        return Outcome::ok(); // the usual case: nothing written, nothing locked
    m_waiting.reset();

    // The write lock first, so that two programs on one folder never append the same line.
    Transaction transaction(m_db);
    m_remove.run({-1});
    struct Line {
        qint64 number;
        QString text;
        qint64 position;
    };
    QList<Line> lines;
    m_waiting.bind({});
    while (m_waiting.next())
        lines.append({m_waiting.integer(0), m_waiting.text(1), m_waiting.integer(2)});
    m_waiting.reset();
    Outcome outcome = Outcome::ok();
    for (const Line& line : std::as_const(lines)) {
        if (!m_journal.holdsAt(line.position, line.text)) {
            outcome = m_journal.appendLine(line.text);
            if (!outcome)
                break;
        }
        m_remove.run({line.number});
    }
    transaction.commit();
    return outcome;
}
