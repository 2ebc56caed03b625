#include "db/BorrowerStore.h"

#include "db/Database.h"
#include "db/TableWriter.h"

#include <QSqlRecord>

qint64 BorrowerStore::insert(Database& db, const Borrower& borrower) {
    TableWriter writer(db, QStringLiteral("Emprunteurs"), Borrower::columns());
    return writer.insert(borrower.values());
}

void BorrowerStore::update(Database& db, const Borrower& borrower) {
    TableWriter writer(db, QStringLiteral("Emprunteurs"), Borrower::columns(),
                       QStringLiteral("NumEmprunteur"));
    writer.update(borrower.values(), borrower.NumEmprunteur);
}

std::optional<Borrower> BorrowerStore::find(Database& db, qint64 numEmprunteur) {
    QSqlQuery query = db.exec(QStringLiteral("SELECT * FROM Emprunteurs WHERE NumEmprunteur = ?"),
                              {numEmprunteur});
    if (!query.next())
        return std::nullopt;
    return Borrower::fromRecord(query.record());
}
