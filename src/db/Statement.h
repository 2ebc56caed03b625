#pragma once

#include <QString>
#include <QVariantList>

class Database;
struct sqlite3;
struct sqlite3_stmt;

// A statement prepared on the connection's own handle and read by position. Rows come straight
// from the engine, without a QVariant per value: whole-table reads stay at the engine's speed.
class Statement {
public:
    Statement(const Database& db, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Resets the statement and binds `values` in order, from the first "?".
    void bind(const QVariantList& values);
    // The next row; false after the last one. Throws DatabaseError on failure.
    bool next();
    // Runs a statement that returns no row; returns the number of rows changed.
    int run(const QVariantList& values = {});
    qint64 lastInsertId() const;

    bool isNull(int column) const;
    bool isText(int column) const;
    QString text(int column) const; // a null text for NULL
    qint64 integer(int column) const;
    double real(int column) const;

private:
    [[noreturn]] void fail() const;

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_statement = nullptr;
};
