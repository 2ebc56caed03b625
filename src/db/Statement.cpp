/*
 * Wraps one prepared SQLite statement. bind() resets and binds, next() steps one row, and run()
 * binds, steps to the end and reports the rows changed. Readers then pull columns by position.
 * text() keeps, per column, the last bytes and their QString, plus a map from bytes to QString
 * while the column has had few distinct values, so repeated values return an existing QString
 * instead of decoding again. Each failure goes through fail(), which passes the connection to
 * Database::fail().
 */
#include "db/Statement.h"

#include "db/Database.h"
#include "db/DatabaseError.h"

#include <QDate>
#include <cstring>

namespace {
// Past this many distinct values a column is taken as unique (titles, codes) and not looked up.
constexpr size_t kShared = 2048;
} // namespace

#include <sqlite3.h>

Statement::Statement(const Database& db, const QString& sql) : m_db(db.handle()) {
    if (!m_db)
        throw DatabaseError(QStringLiteral("La base n'est pas ouverte."));
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &m_statement, nullptr) !=
        SQLITE_OK)
        fail();
    // One cache slot per result column; a statement that returns no columns gets none.
    m_last.resize(sqlite3_column_count(m_statement));
}

Statement::~Statement() {
    sqlite3_finalize(m_statement);
}

void Statement::fail() const {
    Database::fail(m_db);
}

void Statement::bind(const QVariantList& values) {
    // Resetting first lets a statement left mid-read be bound again. Parameters not given keep
    // their earlier values, as sqlite3_reset() does not clear bindings.
    sqlite3_reset(m_statement);
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& v = values.at(i);
        // SQLite numbers parameters from 1.
        const int at = i + 1;
        int rc = SQLITE_OK;
        if (v.isNull()) {
            rc = sqlite3_bind_null(m_statement, at);
        } else {
            switch (v.typeId()) {
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Long:
            case QMetaType::LongLong:
            case QMetaType::Short:
                // A bool is stored as 0 or 1.
                rc = sqlite3_bind_int64(m_statement, at, v.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(m_statement, at, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray bytes = v.toByteArray();
                // SQLITE_TRANSIENT makes SQLite copy the bytes, needed because `bytes` ends with
                // this block.
                rc = sqlite3_bind_blob64(m_statement, at, bytes.constData(),
                                         sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QDate:
                // -1 reads up to the terminator of the temporary ISO text, which SQLite copies
                // before it is gone.
                rc = sqlite3_bind_text16(m_statement, at, v.toDate().toString(Qt::ISODate).utf16(),
                                         -1, SQLITE_TRANSIENT);
                break;
            default: {
                const QString text = v.toString();
                // The length is in bytes, two per UTF-16 unit: "été" has 3 units, so 6 bytes.
                rc = sqlite3_bind_text16(m_statement, at, text.utf16(), int(text.size() * 2),
                                         SQLITE_TRANSIENT);
            }
            }
        }
        if (rc != SQLITE_OK)
            fail();
    }
}

void Statement::reset() {
    sqlite3_reset(m_statement);
}

bool Statement::next() {
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The statement is reset before throwing, so it is not left mid-step.
    sqlite3_reset(m_statement);
    fail();
}

int Statement::run(const QVariantList& values) {
    bind(values);
    // Steps to the end; any row a statement returns here is dropped.
    while (next()) {
    }
    // Changes made by the statement just completed on this connection.
    return sqlite3_changes(m_db);
}

qint64 Statement::lastInsertId() const {
    return sqlite3_last_insert_rowid(m_db);
}

bool Statement::isNull(int column) const {
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

bool Statement::isText(int column) const {
    return sqlite3_column_type(m_statement, column) == SQLITE_TEXT;
}

QString Statement::text(int column) const {
    // The file holds UTF-8: Qt's decoder is quicker than the engine's own UTF-16 conversion.
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    if (!data)
        return QString();
    const int size = sqlite3_column_bytes(m_statement, column);
    ColumnTexts& last = m_last[column];
    // Same bytes as the row before, such as copies of one title in a row: the same QString is
    // returned without decoding.
    if (!last.text.isNull() && last.bytes.size() == size_t(size) &&
        std::memcmp(last.bytes.data(), data, size) == 0)
        return last.text;
    // The bytes are kept as the key for the next row and the map.
    last.bytes.assign(data, size_t(size));
    if (last.sharing) {
        const auto known = last.seen.find(std::string_view(last.bytes));
        if (known != last.seen.end()) {
            last.text = known->second;
            return last.text;
        }
    }
    last.text = QString::fromUtf8(data, size);
    if (last.sharing) {
        // With 2048 entries held, the next new value turns sharing off and frees the map. The
        // row-before check still applies.
        if (last.seen.size() < kShared) {
            last.seen.emplace(last.bytes, last.text);
        } else { // a column of mostly distinct values: stop looking
            last.sharing = false;
            last.seen = {};
        }
    }
    return last.text;
}

qint64 Statement::integer(int column) const {
    return sqlite3_column_int64(m_statement, column);
}

double Statement::real(int column) const {
    return sqlite3_column_double(m_statement, column);
}
