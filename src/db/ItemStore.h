#pragma once

#include "db/Item.h"

#include <QList>
#include <functional>
#include <optional>

class Database;
class Progress;

// The Table1 reads and writes that several features share.
class ItemStore {
public:
    static qint64 insert(Database& db, const Item& item);
    static void update(Database& db, const Item& item);
    static std::optional<Item> find(Database& db, qint64 numLivre);
    // Every copy carrying this item code, in table order.
    static QList<Item> findByCode(Database& db, const QString& isbn13);
    // The book view: books only, in table order.
    static QList<Item> bookView(Database& db);
    // Every copy in table order, for lists and catalogues: one statement read at the engine's
    // pace. `progress` advances by copy; when it asks to stop, the read ends there and nothing
    // is returned, so that a half catalogue is never taken for the whole one.
    static std::optional<QList<Item>> readAll(Database& db, Progress& progress);
    // The same read handed to `visit` copy by copy (one record refilled for each row), for
    // whoever writes as it reads and need not hold the whole catalogue. Returns false when
    // `progress` asked to stop.
    static bool forEach(Database& db, Progress& progress,
                        const std::function<void(const Item&)>& visit);
    // NumLivre of the last row in table order; 0 for an empty table.
    static qint64 lastNumLivre(Database& db);
};
