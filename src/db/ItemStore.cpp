#include "db/ItemStore.h"

#include "db/Database.h"
#include "db/TableWriter.h"

#include <QSqlRecord>

const QString ItemStore::BookViewSql =
    QStringLiteral("SELECT * FROM Table1 WHERE Type = 'LIVRE' ORDER BY NumLivre");

namespace {
QList<Item> readAll(QSqlQuery& query) {
    QList<Item> items;
    while (query.next())
        items << Item::fromRecord(query.record());
    return items;
}
} // namespace

qint64 ItemStore::insert(Database& db, const Item& item) {
    TableWriter writer(db, QStringLiteral("Table1"), Item::columns());
    return writer.insert(item.values());
}

void ItemStore::update(Database& db, const Item& item) {
    TableWriter writer(db, QStringLiteral("Table1"), Item::columns(), QStringLiteral("NumLivre"));
    writer.update(item.values(), item.NumLivre);
}

std::optional<Item> ItemStore::find(Database& db, qint64 numLivre) {
    QSqlQuery query =
        db.exec(QStringLiteral("SELECT * FROM Table1 WHERE NumLivre = ?"), {numLivre});
    if (!query.next())
        return std::nullopt;
    return Item::fromRecord(query.record());
}

QList<Item> ItemStore::findByCode(Database& db, const QString& isbn13) {
    QSqlQuery query = db.exec(
        QStringLiteral("SELECT * FROM Table1 WHERE Isbn13 = ? ORDER BY NumLivre"), {isbn13});
    return readAll(query);
}

QList<Item> ItemStore::bookView(Database& db) {
    QSqlQuery query = db.exec(BookViewSql);
    return readAll(query);
}

qint64 ItemStore::lastNumLivre(Database& db) {
    return db.scalar(QStringLiteral("SELECT MAX(NumLivre) FROM Table1")).toLongLong();
}

int ItemStore::clearAllLoans(Database& db) {
    QSqlQuery query =
        db.exec(QStringLiteral("UPDATE Table1 SET EmpNom = '', EmpPrenom = '', NumEmprunteur = 0, "
                               "DateEmprunt = NULL, DateRetour = NULL WHERE EmpNom <> ''"));
    return query.numRowsAffected();
}
