#pragma once

#include "db/DatabaseError.h"
#include "db/Schema.h"
#include "db/Statement.h"
#include "db/Values.h"

#include <QDate>
#include <QStringList>
#include <QVariantList>
#include <initializer_list>
#include <type_traits>
#include <variant>
#include <vector>

// A record described once: each field is a column of its table (name, kind, width) and the
// member of R that holds it. The column lists, the values bound when storing, the reading of a
// row and the table's DDL are all made from it, so a column is named in one place only.
template <class R> class FieldTable {
public:
    using Member =
        std::variant<QString R::*, bool R::*, int R::*, qint64 R::*, double R::*, QDate R::*>;
    struct Field {
        Schema::Column column;
        Member member;
    };

    // One maker per kind, so that a member of the wrong type does not compile.
    static Field autoNumber(const char* name, qint64 R::*member) {
        return {{name, Schema::Kind::AutoNumber, 0}, member};
    }
    static Field text(const char* name, int width, QString R::*member) {
        return {{name, Schema::Kind::Text, width}, member};
    }
    static Field memo(const char* name, QString R::*member) {
        return {{name, Schema::Kind::Memo, 0}, member};
    }
    static Field yesNo(const char* name, bool R::*member) {
        return {{name, Schema::Kind::YesNo, 0}, member};
    }
    static Field smallInt(const char* name, int R::*member) {
        return {{name, Schema::Kind::SmallInt, 0}, member};
    }
    static Field integer(const char* name, int R::*member) {
        return {{name, Schema::Kind::Integer, 0}, member};
    }
    static Field integer(const char* name, qint64 R::*member) {
        return {{name, Schema::Kind::Integer, 0}, member};
    }
    static Field currency(const char* name, double R::*member) {
        return {{name, Schema::Kind::Currency, 0}, member};
    }
    static Field date(const char* name, QDate R::*member) {
        return {{name, Schema::Kind::Date, 0}, member};
    }

    FieldTable(const char* table, std::initializer_list<Field> fields) : m_fields(fields) {
        m_table.name = table;
        QStringList names;
        for (int i = 0; i < int(m_fields.size()); ++i) {
            const Schema::Column& c = m_fields[i].column;
            m_table.columns.push_back(c);
            names << quoted(c.name);
            if (c.kind == Schema::Kind::AutoNumber)
                m_key = i;
            else
                m_written << QString::fromUtf8(c.name);
        }
        m_select = QStringLiteral("SELECT %1 FROM %2")
                       .arg(names.join(QStringLiteral(", ")), quoted(table));
    }

    QString name() const { return QString::fromUtf8(m_table.name); }
    const Schema::Table& table() const { return m_table; }
    const std::vector<Field>& fields() const { return m_fields; }
    // The automatic number; null for a table without one.
    const Field* key() const { return m_key < 0 ? nullptr : &m_fields[m_key]; }
    // The column as it is written in SQL text: "N°" needs its quotes.
    static QString quoted(const char* name) {
        return QLatin1Char('"') + QString::fromUtf8(name) + QLatin1Char('"');
    }

    // Every column but the automatic number, in table order: what an INSERT or UPDATE writes.
    const QStringList& writtenColumns() const { return m_written; }
    // The members of writtenColumns(), in that order, for a TableWriter of those columns,
    // which makes them storable (cut to width, yes/no 0/1, ISO date or NULL).
    QVariantList values(const R& record) const {
        QVariantList list;
        list.reserve(m_written.size());
        for (int i = 0; i < int(m_fields.size()); ++i)
            if (i != m_key)
                list << value(record, m_fields[i]);
        return list;
    }

    // SELECT of every column in table order, followed by `rest` (WHERE, ORDER BY...). Rows of
    // it are read by read().
    QString selectSql(const QString& rest = QString()) const {
        return rest.isEmpty() ? m_select : m_select + QLatin1Char(' ') + rest;
    }
    // The row `row` stands on, by position: column i is field i.
    R read(const Statement& row) const {
        R record;
        read(row, record);
        return record;
    }
    void read(const Statement& row, R& record) const {
        for (int i = 0; i < int(m_fields.size()); ++i)
            std::visit([&](auto member) { readInto(row, i, record.*member); }, m_fields[i].member);
    }

    // Sets the field of `column` from text by the rules every importer shares. Throws
    // DatabaseError naming the column and the text when it is not a value of that kind.
    void assign(R& record, const QString& column, const QString& text) const {
        const Field& field = find(column);
        const QVariant v = Schema::fromText(field.column, text);
        std::visit(
            [&](auto member) {
                using T = std::remove_reference_t<decltype(record.*member)>;
                if constexpr (std::is_same_v<T, QString>)
                    record.*member = text;
                else if constexpr (std::is_same_v<T, bool>)
                    record.*member = v.toInt() != 0;
                else if constexpr (std::is_same_v<T, double>)
                    record.*member = v.toDouble();
                else if constexpr (std::is_same_v<T, QDate>)
                    record.*member = Values::storedDate(v);
                else
                    record.*member = T(v.toLongLong());
            },
            field.member);
    }

    const Field& find(const QString& column) const {
        for (const Field& f : m_fields)
            if (column.compare(QString::fromUtf8(f.column.name), Qt::CaseInsensitive) == 0)
                return f;
        throw DatabaseError(QStringLiteral("Colonne inconnue : %1").arg(column));
    }

    static QVariant value(const R& record, const Field& field) {
        return std::visit([&](auto member) { return QVariant::fromValue(record.*member); },
                          field.member);
    }

private:
    static void readInto(const Statement& row, int i, QString& to) { to = row.text(i); }
    static void readInto(const Statement& row, int i, int& to) { to = int(row.integer(i)); }
    static void readInto(const Statement& row, int i, qint64& to) { to = row.integer(i); }
    static void readInto(const Statement& row, int i, double& to) { to = row.real(i); }
    static void readInto(const Statement& row, int i, bool& to) {
        // Files written by other tools may hold the text form.
        to = row.isText(i) ? Values::readYesNo(row.text(i)).value_or(false) : row.integer(i) != 0;
    }
    static void readInto(const Statement& row, int i, QDate& to) {
        if (row.isNull(i)) {
            to = QDate();
            return;
        }
        const QString text = row.text(i);
        to = Values::isoDate(text);
        if (Values::isNoDate(to))
            to = Values::storedDate(text);
    }

    Schema::Table m_table;
    std::vector<Field> m_fields;
    QStringList m_written;
    QString m_select;
    int m_key = -1;
};
