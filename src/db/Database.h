#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

struct sqlite3;

// The one connection to Test1.bib. Opening creates the schema or migrates an older file.
// Every statement is prepared and its values bound; failures throw DatabaseError.
class Database {
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens Test1.bib, creating a new library when the file is missing. An existing file
    // that is empty, not an SQLite file, holds no library, is newer than this program or
    // cannot be written is refused with a DatabaseError, and nothing is written to it.
    void open(const QString& path);
    void close();
    bool isOpen() const;
    QString path() const { return m_path; }

    QSqlDatabase connection() const;
    sqlite3* handle() const;

    QSqlQuery prepare(const QString& sql) const;
    // Prepares, binds `values` in order and runs; the query is positioned before its first row.
    QSqlQuery exec(const QString& sql, const QVariantList& values = {}) const;
    // Runs a prepared query with new values bound in order.
    static void run(QSqlQuery& query, const QVariantList& values = {});
    // First column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& values = {}) const;

    int userVersion() const;
    void setUserVersion(int version) const;

    // How long a write waits for another program's lock before the library is said busy: the
    // desks must never freeze.
    static constexpr int BusyTimeoutMs = 1000;
    // The engine's failure `code` (extended or primary) on `file` in French, saying what to do;
    // `systemCode` is the system's errno behind an I/O failure, `engineText` the engine's own
    // words, kept for failures that have no French text.
    static QString failureText(int code, int systemCode, const QString& file,
                               const QString& engineText);
    // The connection's last failure, as failureText() says it; fail() throws it.
    static QString failureMessage(sqlite3* handle);
    [[noreturn]] static void fail(sqlite3* handle);

private:
    void registerCollations();
    // Whether the file holds at least one of the library's tables.
    bool holdsLibrary() const;

    QString m_name;
    QString m_path;
};
