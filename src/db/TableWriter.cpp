#include "db/TableWriter.h"

#include "db/Database.h"
#include "db/DatabaseError.h"

#include <QSqlError>

namespace {
QString quoted(const QString& name) {
    return QLatin1Char('"') + name + QLatin1Char('"');
}
} // namespace

TableWriter::TableWriter(Database& db, const QString& table, const QStringList& columns)
    : m_table(Schema::table(table)) {
    QStringList names, marks;
    for (const QString& c : columns) {
        m_columns.push_back(m_table.column(c));
        names << quoted(c);
        marks << QStringLiteral("?");
    }
    m_query = db.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(quoted(QString::fromUtf8(m_table.name)),
                                  names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
}

TableWriter::TableWriter(Database& db, const QString& table, const QStringList& columns,
                         const QString& keyColumn)
    : m_table(Schema::table(table)) {
    QStringList sets;
    for (const QString& c : columns) {
        m_columns.push_back(m_table.column(c));
        sets << quoted(c) + QStringLiteral(" = ?");
    }
    m_query = db.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                             .arg(quoted(QString::fromUtf8(m_table.name)),
                                  sets.join(QLatin1Char(',')), quoted(keyColumn)));
}

void TableWriter::bind(const QVariantList& values) {
    for (int i = 0; i < int(m_columns.size()); ++i)
        m_query.bindValue(i, Schema::storable(m_columns[i], values.value(i)));
}

qint64 TableWriter::insert(const QVariantList& values) {
    bind(values);
    if (!m_query.exec())
        throw DatabaseError(m_query.lastError().text());
    return m_query.lastInsertId().toLongLong();
}

int TableWriter::update(const QVariantList& values, const QVariant& key) {
    bind(values);
    m_query.bindValue(int(m_columns.size()), key);
    if (!m_query.exec())
        throw DatabaseError(m_query.lastError().text());
    return m_query.numRowsAffected();
}
