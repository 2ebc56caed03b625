#pragma once

#include "db/Equipment.h"

#include <optional>

class Database;

// The Inventaire reads and writes that several features share.
class EquipmentStore {
public:
    static qint64 insert(Database& db, const Equipment& equipment);
    static void update(Database& db, const Equipment& equipment);
    static std::optional<Equipment> find(Database& db, qint64 number);
};
