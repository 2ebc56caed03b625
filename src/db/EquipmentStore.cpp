/*
 * Reads and writes Inventaire rows through Equipment's field table, so column lists, bound values
 * and row reading all come from one description.
 */
#include "db/EquipmentStore.h"

#include "db/Database.h"
#include "db/Statement.h"
#include "db/TableWriter.h"

namespace {
const FieldTable<Equipment>& fields() {
    return Equipment::fields();
}

QString keyName() {
    return QString::fromUtf8(fields().key()->column.name);
}
} // namespace

qint64 EquipmentStore::insert(Database& db, const Equipment& equipment) {
    TableWriter writer(db, fields().name(), fields().writtenColumns());
    return writer.insert(fields().values(equipment));
}

void EquipmentStore::update(Database& db, const Equipment& equipment) {
    // The row is chosen by N° equal to equipment.number; the number itself is not among the
    // written columns.
    TableWriter writer(db, fields().name(), fields().writtenColumns(), keyName());
    writer.update(fields().values(equipment), equipment.number);
}

std::optional<Equipment> EquipmentStore::find(Database& db, qint64 number) {
    Statement statement(
        db,
        fields().selectSql(QStringLiteral("WHERE %1 = ?")
                               .arg(FieldTable<Equipment>::quoted(fields().key()->column.name))));
    statement.bind({number});
    if (!statement.next())
        return std::nullopt;
    return fields().read(statement);
}
