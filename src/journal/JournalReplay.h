#pragma once

#include "core/Outcome.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

class Library;

// Replays the loans and returns of Journal.csv dated within a period into the database, for
// instance after an older copy of the database has been put back. The whole run is one
// transaction; a dry run shows what it would do and keeps nothing.
class JournalReplay {
public:
    using Log = std::function<void(const QString& line)>;

    explicit JournalReplay(Library& library) : m_library(library) {}

    // The journal of the data folder.
    QString defaultJournal() const;
    Outcome run(const QString& journal, const QDate& from, const QDate& to, bool dryRun,
                const Log& log);

    // A date typed as dd/mm/yyyy: its 3rd and 6th characters are taken as "/"; exactly ten
    // characters and a real date, else nothing.
    static std::optional<QDate> readDate(const QString& typed);

private:
    Library& m_library;
};
