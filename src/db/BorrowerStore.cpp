/*
 * Reads and writes single Emprunteurs rows through the column table of Borrower::fields(). Inserts
 * and updates go through a TableWriter built from its written columns; a lookup goes through a
 * Statement running its SELECT.
 */
#include "db/BorrowerStore.h"

#include "db/Database.h"
#include "db/Statement.h"
#include "db/TableWriter.h"

namespace {
const FieldTable<Borrower>& fields() {
    return Borrower::fields();
}
} // namespace

qint64 BorrowerStore::insert(Database& db, const Borrower& borrower) {
    TableWriter writer(db, fields().name(), fields().writtenColumns());
    return writer.insert(fields().values(borrower));
}

void BorrowerStore::update(Database& db, const Borrower& borrower) {
    // The row changed is the one whose key column, named by the table's key field, equals
    // borrower.NumEmprunteur.
    TableWriter writer(db, fields().name(), fields().writtenColumns(),
                       QString::fromUtf8(fields().key()->column.name));
    writer.update(fields().values(borrower), borrower.NumEmprunteur);
}

std::optional<Borrower> BorrowerStore::find(Database& db, qint64 numEmprunteur) {
    Statement statement(db, fields().selectSql(QStringLiteral("WHERE NumEmprunteur = ?")));
    statement.bind({numEmprunteur});
    // An unknown number gives nullopt rather than an error.
    if (!statement.next())
        return std::nullopt;
    return fields().read(statement);
}
