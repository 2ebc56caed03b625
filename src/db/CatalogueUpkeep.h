#pragma once

class Database;

// Whole-catalogue passes of start-up and shutdown, each one statement in one transaction.
class CatalogueUpkeep {
public:
    // Cover names follow their code: Isbn13 + ".jpg", and for periodicals ("378"/"379")
    // Isbn13 + "_" + the issue number without "*" + ".jpg". Returns the rows changed.
    static int normaliseCoverNames(Database& db);
    // Items without a title do not survive a close (nor rows marked "@" for deletion).
    static int removeUntitledItems(Database& db);
    // Copies of each title (same title exactly) numbered 1, 2, 3... in table order; only the
    // last copy of each title is the representative (MaxExemplaire). Returns the rows changed.
    static int renumberCopies(Database& db);
};
