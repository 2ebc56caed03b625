/*
 * Reads and writes Table1 rows through Item's field table. Single lookups and the code and book
 * lists are read whole. readAll() and forEach() share readTable(), which walks every row ordered
 * by NumLivre and advances a Progress one step per copy, against a total counted beforehand with
 * COUNT(*).
 */
#include "db/ItemStore.h"

#include "core/Progress.h"
#include "db/Database.h"
#include "db/Statement.h"
#include "db/TableWriter.h"

#include <functional>

namespace {
const FieldTable<Item>& fields() {
    return Item::fields();
}

// Steps the statement to its end, one Item per row, in the statement's own ORDER BY; when there
// are no rows it gives an empty list.
QList<Item> readRows(Statement& statement) {
    QList<Item> items;
    while (statement.next())
        items << fields().read(statement);
    return items;
}
} // namespace

qint64 ItemStore::insert(Database& db, const Item& item) {
    TableWriter writer(db, fields().name(), fields().writtenColumns());
    return writer.insert(fields().values(item));
}

void ItemStore::update(Database& db, const Item& item) {
    TableWriter writer(db, fields().name(), fields().writtenColumns(),
                       QString::fromUtf8(fields().key()->column.name));
    // The row is chosen by NumLivre, which the values leave out because it is the key.
    writer.update(fields().values(item), item.NumLivre);
}

std::optional<Item> ItemStore::find(Database& db, qint64 numLivre) {
    Statement statement(db, fields().selectSql(QStringLiteral("WHERE NumLivre = ?")));
    statement.bind({numLivre});
    if (!statement.next())
        return std::nullopt;
    return fields().read(statement);
}

QList<Item> ItemStore::findByCode(Database& db, const QString& isbn13) {
    Statement statement(db,
                        fields().selectSql(QStringLiteral("WHERE Isbn13 = ? ORDER BY NumLivre")));
    statement.bind({isbn13});
    return readRows(statement);
}

QList<Item> ItemStore::bookView(Database& db) {
    Statement statement(
        db, fields().selectSql(QStringLiteral("WHERE Type = 'LIVRE' ORDER BY NumLivre")));
    return readRows(statement);
}

namespace {
qint64 copyCount(Database& db) {
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM Table1")).toLongLong();
}

// Every row of Table1 in table order through `row`, one stage of `progress` of `total` steps;
// false when the progress asked to stop.
bool readTable(Database& db, Progress& progress, qint64 total,
               const std::function<void(const Statement&)>& row) {
    progress.begin(QStringLiteral("Lecture du catalogue"), total);
    Statement statement(db, fields().selectSql(QStringLiteral("ORDER BY NumLivre")));
    qint64 done = 0;
    while (statement.next()) {
        row(statement);
        // A stop request returns before finish() is called, and the caller gets false.
        if (!progress.advance(++done))
            return false;
    }
    progress.finish();
    return true;
}
} // namespace

std::optional<QList<Item>> ItemStore::readAll(Database& db, Progress& progress) {
    // The count only sizes the progress stage and the reserve; the loop reads as many rows as the
    // statement yields.
    const qint64 total = copyCount(db);
    QList<Item> items;
    items.reserve(total);
    if (!readTable(db, progress, total,
                   [&](const Statement& row) { fields().read(row, items.emplace_back()); }))
        return std::nullopt;
    return items;
}

bool ItemStore::forEach(Database& db, Progress& progress,
                        const std::function<void(const Item&)>& visit) {
    // One Item is refilled for each row; read() assigns every field, so no value from the previous
    // row carries over into the next visit.
    Item item;
    return readTable(db, progress, copyCount(db), [&](const Statement& row) {
        fields().read(row, item);
        visit(item);
    });
}

qint64 ItemStore::lastNumLivre(Database& db) {
    // An empty table gives MAX() a NULL, which toLongLong() turns into 0.
    return db.scalar(QStringLiteral("SELECT MAX(NumLivre) FROM Table1")).toLongLong();
}
