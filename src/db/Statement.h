#pragma once

#include <QString>
#include <QVariantList>
#include <string>
#include <vector>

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
    // A null text for NULL. A text equal to the one this column gave on the row before is
    // shared with it, not made again: the copies of a title stand next to each other, so a
    // whole-table read makes each repeated value once.
    QString text(int column) const;
    qint64 integer(int column) const;
    double real(int column) const;

private:
    [[noreturn]] void fail() const;

    struct LastText {
        std::string bytes;
        QString text;
    };

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_statement = nullptr;
    mutable std::vector<LastText> m_last; // by column
};
