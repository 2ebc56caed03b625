#pragma once

#include "core/Journal.h"
#include "core/Outcome.h"
#include "db/Statement.h"

#include <QStringList>

class Database;

// Journal lines kept in the database with the change they record, then appended to
// Journal.csv: a program killed between its commit and the append finds the line waiting at
// the next start and appends it then. A line remembers where it should start in the file, so
// one that was appended just before a kill, but not yet removed, is not written twice.
class JournalQueue {
public:
    JournalQueue(Database& db, const QString& journalPath);

    // Within the transaction of the change the line records.
    void add(const QStringList& values);
    // Once no transaction is open: the waiting lines appended in order, each removed once it
    // is in the file. A line that cannot be appended stays, with the lines after it, for the
    // next time.
    Outcome flush();

    const Journal& journal() const { return m_journal; }

private:
    Outcome append();

    Database& m_db;
    Journal m_journal;
    Statement m_last, m_insert, m_waiting, m_remove;
};
