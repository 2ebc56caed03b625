/*
 * Runs work in one transaction: the constructor begins it, commit() ends it once, and the
 * destructor rolls back if it is still open. A failed commit rolls back and throws with the
 * engine's message.
 */
#include "db/Transaction.h"

#include "db/Database.h"
#include "db/DatabaseError.h"

#include <QSqlError>

Transaction::Transaction(Database& db) : m_db(db) {
    if (!m_db.connection().transaction())
        Database::fail(m_db.handle());
    m_open = true;
}

Transaction::~Transaction() {
    if (m_open)
        m_db.connection().rollback();
}

void Transaction::commit() {
    if (!m_open)
        return;
    if (!m_db.connection().commit()) {
        // Said before the rollback, which would clear the engine's code.
        const QString message = Database::failureMessage(m_db.handle());
        m_db.connection().rollback();
        m_open = false;
        throw DatabaseError(message);
    }
    m_open = false;
}
