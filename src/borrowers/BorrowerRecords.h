#pragma once

#include "core/Outcome.h"
#include "db/Borrower.h"

#include <QList>
#include <QString>
#include <optional>

class Database;

// The borrowers panel's reads and writes of Emprunteurs: a borrower typed by hand, the rows
// as the grid shows them, one value changed, a row deleted.
class BorrowerRecords {
public:
    // The entry form, box by box.
    struct Entry {
        QString surname, firstName, classe, school, mail;
        QString address, town, country, year; // the optional boxes
        QString fee;                          // "Cotisation": a whole number, empty is 0
    };

    explicit BorrowerRecords(Database& db) : m_db(db) {}

    // Adds the borrower typed: the surname trimmed and upper-cased, the other texts trimmed, the
    // fee as a whole number ("015" is 15). Nothing for an empty surname; a fee that is not a
    // whole number is refused, naming it, before anything is written. The new number.
    std::optional<qint64> add(const Entry& entry, QString* error = nullptr);

    // Every borrower, by number, or by `column` ("EmpNom", ...) with `descending`.
    QList<Borrower> rows(const QString& column = QString(), bool descending = false) const;
    // One value of one borrower, typed in the grid or a bound box: cut to the column's width;
    // a count must be a whole number; the number itself cannot change.
    Outcome setValue(qint64 number, const QString& column, const QString& text);
    // Deletes a borrower who holds no copy.
    Outcome remove(qint64 number);

    // Columns the grid shows, in table order, and their width (0 for numbers).
    static QStringList columns();
    static int width(const QString& column);

private:
    Database& m_db;
};
