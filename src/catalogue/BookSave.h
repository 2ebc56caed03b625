#pragma once

#include "core/Outcome.h"
#include "db/Item.h"

#include <QList>
#include <QString>
#include <QStringList>

class Library;

// The entry of a new book as the new-book panel (or the command line) holds it.
struct NewBook {
    QString code;   // "Isbn 13/ N° Livre"
    QString isbn10; // "Isbn 10"
    QString title, author, publisher, date, pages, binding, price, dewey, summary;
    QString images;  // "Nom Image"
    QString barcode; // the barcode preview
    QString issue;   // a periodical's issue number, as typed
    QString copies = QStringLiteral("1");
    bool print = false;
    QString place, genre, owner, theme; // the persistent fields
    QString language;                   // the record's language; empty: the interface's
    QString sourceCoverName;            // a cover a source did not name after the code
    bool scannerMark = false;           // the cover came from the image scanner
    bool manual = false;                // manual entry (a book without ISBN)
};

// Another copy of a stored title: `first` (its first copy) shown in the entry as the save reads
// it; the code, the copies wanted and the persistent fields are left as they are.
void showStored(NewBook& book, const Item& first);

// Stores a new book: one row of Table1 per copy, numbered, the newest marked, books without
// ISBN given their internal number, descriptors from the thesaurus, the cover named; then the
// "NouveauLivre" line. Everything is checked first and the rows are one transaction, so a
// refused or failed save stores nothing and writes no journal line.
class BookSave {
public:
    struct Result {
        QList<Item> stored; // in the order stored
        QString notice;     // said before storing more than three copies
        bool titleMissing = false;
        // The book is stored; its journal line or a cover rename failed.
        QStringList warnings;
    };

    explicit BookSave(Library& library) : m_library(library) {}

    // `book` ends as the panel shows it after the save (its code "00000" after a placeholder).
    Outcome save(NewBook& book, Result* result = nullptr);

private:
    QString coverName(const NewBook& book, bool waitingCover) const;

    Library& m_library;
};
