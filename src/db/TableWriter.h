#pragma once

#include "db/Schema.h"
#include "db/Statement.h"

#include <QStringList>
#include <QVariantList>

class Database;

// One prepared INSERT or UPDATE reused for many rows; every value is made storable (cut to its
// column width, yes/no as 0/1, dates as ISO or NULL, text read by the importers' rules) before
// it is bound.
class TableWriter {
public:
    // INSERT INTO table (columns) VALUES (?...)
    TableWriter(Database& db, const QString& table, const QStringList& columns);
    // UPDATE table SET column = ?... WHERE keyColumn = ?
    TableWriter(Database& db, const QString& table, const QStringList& columns,
                const QString& keyColumn);

    // Returns the automatic number of the new row.
    qint64 insert(const QVariantList& values);
    // Returns the number of rows changed.
    int update(const QVariantList& values, const QVariant& key);

private:
    QVariantList storable(const QVariantList& values) const;

    const Schema::Table& m_table;
    std::vector<const Schema::Column*> m_columns; // resolved once, bound for every row
    Statement m_statement;
};
