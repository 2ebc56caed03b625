#include "db/Schema.h"

#include "db/Borrower.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Equipment.h"
#include "db/Item.h"
#include "db/SchoolRow.h"
#include "db/Table2Row.h"
#include "db/Transaction.h"
#include "db/Values.h"

#include <QDate>
#include <cmath>
#include <limits>

const std::vector<Schema::Table>& Schema::tables() {
    static const std::vector<Table> all = {Item::fields().table(), Borrower::fields().table(),
                                           Equipment::fields().table(), SchoolRow::fields().table(),
                                           Table2Row::fields().table()};
    return all;
}

const Schema::Column* Schema::Table::column(const QString& wanted) const {
    for (const Column& c : columns)
        if (wanted.compare(QString::fromUtf8(c.name), Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

const Schema::Table& Schema::table(const QString& name) {
    for (const Table& t : tables())
        if (name.compare(QString::fromUtf8(t.name), Qt::CaseInsensitive) == 0)
            return t;
    throw DatabaseError(QStringLiteral("Table inconnue : %1").arg(name));
}

QVariant Schema::storable(const Table& table, const QString& column, const QVariant& value) {
    return storable(table.column(column), value);
}

QVariant Schema::storable(const Column* c, const QVariant& value) {
    if (!c)
        return value;
    if (c->kind != Kind::Text && c->kind != Kind::Memo && value.typeId() == QMetaType::QString)
        return fromText(*c, value.toString());
    switch (c->kind) {
    case Kind::Text:
    case Kind::Memo: {
        if (value.isNull() && value.typeId() != QMetaType::QString)
            return QVariant(QMetaType(QMetaType::QString));
        QString text = value.toString();
        if (text.isNull())
            text = QStringLiteral(""); // an empty text is stored as '', as the desks compare it
        return c->kind == Kind::Text ? Values::cutToWidth(text, c->width) : text;
    }
    case Kind::YesNo:
        return value.toBool() ? 1 : 0;
    case Kind::Date: {
        const QDate date =
            value.typeId() == QMetaType::QDate ? value.toDate() : Values::storedDate(value);
        return Values::dateForStorage(date);
    }
    case Kind::AutoNumber:
    case Kind::SmallInt:
    case Kind::Integer:
        return value.isNull() ? QVariant(0) : QVariant(value.toLongLong());
    case Kind::Currency:
        return value.isNull() ? QVariant(0.0) : QVariant(value.toDouble());
    }
    return value;
}

QVariant Schema::fromText(const Column& c, const QString& text) {
    const auto unreadable = [&] {
        return DatabaseError(
            QStringLiteral("%1 : valeur « %2 » illisible").arg(QString::fromUtf8(c.name), text));
    };
    if (c.kind == Kind::Text || c.kind == Kind::Memo)
        return storable(&c, QVariant(text));
    if (text.trimmed().isEmpty()) {
        switch (c.kind) {
        case Kind::Date:
            return Values::dateForStorage(QDate());
        case Kind::Currency:
            return 0.0;
        default:
            return 0;
        }
    }
    switch (c.kind) {
    case Kind::YesNo:
        if (const std::optional<bool> v = Values::readYesNo(text))
            return *v ? 1 : 0;
        break;
    case Kind::Date:
        if (const std::optional<QDate> v = Values::readDate(text))
            return Values::dateForStorage(*v);
        break;
    case Kind::Currency:
        if (const std::optional<double> v = Values::readCurrency(text))
            return *v;
        break;
    case Kind::AutoNumber:
    case Kind::SmallInt:
    case Kind::Integer: {
        // Whole numbers only, within the column's range: 16 bits for a small integer, 32 bits
        // for an integer, as the original file's columns.
        const double limit = c.kind == Kind::SmallInt ? 32767.0
                             : c.kind == Kind::Integer
                                 ? double(std::numeric_limits<qint32>::max())
                                 : 9007199254740992.0; // the doubles' exact integers
        const std::optional<double> v = Values::readNumber(text);
        if (v && *v == std::trunc(*v) && *v >= -limit - 1 && *v <= limit)
            return qint64(*v);
        break;
    }
    case Kind::Text:
    case Kind::Memo:
        break;
    }
    throw unreadable();
}

QString Schema::cut(const QString& table, const QString& column, const QString& value) {
    return storable(Schema::table(table), column, value).toString();
}

QString Schema::createTableSql(const Table& table) {
    QStringList columns;
    for (const Column& c : table.columns) {
        QString type;
        switch (c.kind) {
        case Kind::AutoNumber:
            type = QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
            break;
        case Kind::Text:
            type = QStringLiteral("VARCHAR(%1) COLLATE NOCASE").arg(c.width);
            break;
        case Kind::Memo:
            type = QStringLiteral("TEXT COLLATE NOCASE");
            break;
        case Kind::YesNo:
            type = QStringLiteral("BOOLEAN NOT NULL DEFAULT 0");
            break;
        case Kind::SmallInt:
            type = QStringLiteral("SMALLINT DEFAULT 0");
            break;
        case Kind::Integer:
            type = QStringLiteral("INTEGER DEFAULT 0");
            break;
        case Kind::Currency:
            type = QStringLiteral("CURRENCY DEFAULT 0");
            break;
        case Kind::Date:
            type = QStringLiteral("DATE");
            break;
        }
        columns << QStringLiteral("\"%1\" %2").arg(QString::fromUtf8(c.name), type);
    }
    return QStringLiteral("CREATE TABLE IF NOT EXISTS \"%1\" (%2)")
        .arg(QString::fromUtf8(table.name), columns.join(QStringLiteral(", ")));
}

namespace {
// Schema steps by version: step i brings a file from version i to i + 1.
void toVersion1(Database& db) {
    for (const Schema::Table& table : Schema::tables())
        db.exec(Schema::createTableSql(table));
    // What the desks and lists look up at every scan.
    const char* indexes[] = {
        "CREATE INDEX IF NOT EXISTS Table1_Isbn13 ON Table1 (Isbn13)",
        "CREATE INDEX IF NOT EXISTS Table1_NumEmprunteur ON Table1 (NumEmprunteur)",
        "CREATE INDEX IF NOT EXISTS Table1_EmpNom ON Table1 (EmpNom)",
        "CREATE INDEX IF NOT EXISTS Table1_Titre ON Table1 (Titre)",
        "CREATE INDEX IF NOT EXISTS Table1_Type ON Table1 (Type, NumLivre)",
        "CREATE INDEX IF NOT EXISTS Emprunteurs_EmpNom ON Emprunteurs (EmpNom, EmpPrenom)",
        "CREATE INDEX IF NOT EXISTS Emprunteurs_Classe ON Emprunteurs (Classe)",
        "CREATE INDEX IF NOT EXISTS identification_NUMERO ON identification (NUMERO)",
    };
    for (const char* sql : indexes)
        db.exec(QString::fromUtf8(sql));
}
} // namespace

void Schema::migrate(Database& db) {
    using Step = void (*)(Database&);
    static const Step steps[] = {toVersion1};
    const int from = db.userVersion();
    if (from > Version)
        throw DatabaseError(
            QStringLiteral("Ce fichier Test1.bib vient d'une version plus récente de Pretalis."));
    if (from == Version)
        return;
    Transaction transaction(db);
    for (int v = from; v < Version; ++v)
        steps[v](db);
    db.setUserVersion(Version);
    transaction.commit();
}
