/*
 * Builds one INSERT or UPDATE statement from a table's name and a column list, with each
 * identifier quoted. Each column is resolved once through Schema, and values are bound by position
 * through Schema::storable.
 */
#include "db/TableWriter.h"

#include "db/Database.h"

namespace {
QString quoted(const QString& name) {
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// Columns {"Titre","Auteur"} on Table1 give: INSERT INTO "Table1" ("Titre","Auteur") VALUES (?,?).
QString insertSql(const Schema::Table& table, const QStringList& columns) {
    QStringList names, marks;
    for (const QString& c : columns) {
        names << quoted(c);
        marks << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(quoted(QString::fromUtf8(table.name)), names.join(QLatin1Char(',')),
             marks.join(QLatin1Char(',')));
}

QString updateSql(const Schema::Table& table, const QStringList& columns, const QString& key) {
    QStringList sets;
    for (const QString& c : columns)
        sets << quoted(c) + QStringLiteral(" = ?");
    // The key's placeholder comes last, which is why update() appends the key after the column
    // values.
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
        .arg(quoted(QString::fromUtf8(table.name)), sets.join(QLatin1Char(',')), quoted(key));
}
} // namespace

TableWriter::TableWriter(Database& db, const QString& table, const QStringList& columns)
    : m_table(Schema::table(table)), m_statement(db, insertSql(m_table, columns)) {
    for (const QString& c : columns)
        m_columns.push_back(m_table.column(c));
}

TableWriter::TableWriter(Database& db, const QString& table, const QStringList& columns,
                         const QString& keyColumn)
    : m_table(Schema::table(table)), m_statement(db, updateSql(m_table, columns, keyColumn)) {
    for (const QString& c : columns)
        m_columns.push_back(m_table.column(c));
}

QVariantList TableWriter::storable(const QVariantList& values) const {
    QVariantList bound;
    bound.reserve(qsizetype(m_columns.size()) + 1);
    // values.value(i) yields an empty QVariant for a missing trailing value; values beyond the
    // column count are ignored.
    for (int i = 0; i < int(m_columns.size()); ++i)
        bound << Schema::storable(m_columns[i], values.value(i));
    return bound;
}

qint64 TableWriter::insert(const QVariantList& values) {
    m_statement.run(storable(values));
    return m_statement.lastInsertId();
}

int TableWriter::update(const QVariantList& values, const QVariant& key) {
    QVariantList bound = storable(values);
    bound << key;
    return m_statement.run(bound);
}
