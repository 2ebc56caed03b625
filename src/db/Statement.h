#pragma once

#include <QString>
#include <QVariantList>
#include <string>
#include <string_view>
#include <unordered_map>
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
    // Ends a read before its last row, so the statement holds no lock on the file.
    void reset();
    // The next row; false after the last one. Throws DatabaseError on failure.
    bool next();
    // Runs a statement that returns no row; returns the number of rows changed.
    int run(const QVariantList& values = {});
    qint64 lastInsertId() const;

    bool isNull(int column) const;
    bool isText(int column) const;
    // A null text for NULL. A text this column already gave (on the row before, or among its
    // first distinct values) is shared, not made again: copies of a title stand together and
    // types, genres, publishers or languages repeat, so a whole-table read makes each repeated
    // value once and holds far less memory.
    QString text(int column) const;
    qint64 integer(int column) const;
    double real(int column) const;

private:
    [[noreturn]] void fail() const;

    struct BytesHash {
        using is_transparent = void;
        size_t operator()(std::string_view bytes) const {
            return std::hash<std::string_view>()(bytes);
        }
    };
    struct ColumnTexts {
        std::string bytes; // of the row before
        QString text;
        // The column's values so far, while they are few enough to be worth looking up.
        std::unordered_map<std::string, QString, BytesHash, std::equal_to<>> seen;
        bool sharing = true;
    };

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_statement = nullptr;
    mutable std::vector<ColumnTexts> m_last; // by column
};
