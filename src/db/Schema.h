#pragma once

#include <QString>
#include <QVariant>
#include <vector>

class Database;

// The tables of Test1.bib with their columns, types and widths, gathered from the records'
// field tables (Item, Borrower, Equipment, SchoolRow, Table2Row): the widths enforced when
// values are stored and the DDL of a new file come from the same place.
class Schema {
public:
    static constexpr int Version = 2;

    enum class Kind { AutoNumber, Text, Memo, YesNo, SmallInt, Integer, Currency, Date };

    struct Column {
        const char* name;
        Kind kind;
        int width = 0; // characters, for Text
    };

    struct Table {
        const char* name;
        std::vector<Column> columns;
        const Column* column(const QString& name) const;
    };

    struct Index {
        const char* name;
        const char* table;
        const char* columns;
    };

    static const std::vector<Table>& tables();
    static const Table& table(const QString& name);
    // What the desks and lists look up at every scan.
    static const std::vector<Index>& indexes();

    // `value` made ready to bind into `column`: text cut to its width, yes/no as 0/1,
    // dates as ISO text or NULL. Text given for another kind is read by fromText(). Unknown
    // columns pass unchanged.
    static QVariant storable(const Table& table, const QString& column, const QVariant& value);
    static QVariant storable(const Column* column, const QVariant& value);
    // Text from a file or a field, read by the rules of Values for the column's kind; a blank
    // text is the empty value (0, false, no date). Throws DatabaseError naming the column and
    // the text when it cannot be read.
    static QVariant fromText(const Column& column, const QString& text);
    static QString cut(const QString& table, const QString& column, const QString& value);

    static QString createTableSql(const Table& table);
    // A new file gets today's tables and indexes and the latest version in one step; an older
    // one runs each later step in order; a newer one is refused.
    static void migrate(Database& db);
};
