#include "db/EquipmentStore.h"

#include "db/Database.h"
#include "db/TableWriter.h"

#include <QSqlRecord>

qint64 EquipmentStore::insert(Database& db, const Equipment& equipment) {
    TableWriter writer(db, QStringLiteral("Inventaire"), Equipment::columns());
    return writer.insert(equipment.values());
}

void EquipmentStore::update(Database& db, const Equipment& equipment) {
    TableWriter writer(db, QStringLiteral("Inventaire"), Equipment::columns(),
                       Equipment::numberColumn());
    writer.update(equipment.values(), equipment.number);
}

std::optional<Equipment> EquipmentStore::find(Database& db, qint64 number) {
    QSqlQuery query =
        db.exec(QStringLiteral("SELECT * FROM Inventaire WHERE \"N°\" = ?"), {number});
    if (!query.next())
        return std::nullopt;
    return Equipment::fromRecord(query.record());
}
