#pragma once

#include "db/Borrower.h"

#include <optional>

class Database;

// The Emprunteurs reads and writes that several features share.
class BorrowerStore {
public:
    static qint64 insert(Database& db, const Borrower& borrower);
    static void update(Database& db, const Borrower& borrower);
    static std::optional<Borrower> find(Database& db, qint64 numEmprunteur);
};
