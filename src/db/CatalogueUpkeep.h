#pragma once

class Database;
class Progress;

// Whole-catalogue passes of start-up and shutdown, each one statement in one transaction.
// Each reports as one stage of `progress`; a stop asked before it starts leaves the catalogue
// untouched and returns 0 (the statement itself is not interrupted).
class CatalogueUpkeep {
public:
    // Cover names follow their code: Isbn13 + ".jpg", and for periodicals ("378"/"379")
    // Isbn13 + "_" + the issue number without "*" + ".jpg". Returns the rows changed.
    static int normaliseCoverNames(Database& db, Progress& progress);
    // Items without a title (none, empty or only blanks) do not survive a close, nor rows
    // marked "@" for deletion. Returns the rows removed.
    static int removeUntitledItems(Database& db, Progress& progress);
    // Copies of each title (same title exactly) numbered 1, 2, 3... in table order; only the
    // last copy of each title is the representative (MaxExemplaire). Returns the rows changed.
    static int renumberCopies(Database& db, Progress& progress);
};
