#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Database;

// Emprunts_Urgence.csv: loans written down, outside the program, while it could not be used.
// Header lines up to and including the first line holding "****", then one value a line, in
// pairs: an item code as it would be scanned, then a borrower code.
namespace EmergencyLoans {

// The values after the header, trimmed, without the ";" or "," a spreadsheet adds at the end
// of a line; blank lines are skipped, so the desk and the check pair the same values. No
// "****": nothing. Nothing either when the file cannot be read (`error` says why).
std::optional<QStringList> read(const QString& path, QString* error = nullptr);

// What the desk would propose for each pair, looked up without changing anything.
struct Proposal {
    QString item;     // as written in the file
    QString borrower; // as written in the file
    QString title;    // empty when no copy carries the code
    int freeCopies = 0;
    QString borrowerName; // empty when no borrower has the number
};
QList<Proposal> check(Database& db, const QStringList& values);

} // namespace EmergencyLoans
