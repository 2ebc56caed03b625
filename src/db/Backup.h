#pragma once

#include "core/Outcome.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QString>
#include <functional>
#include <future>

class Database;
struct sqlite3;
class Library;

// Copies of Test1.bib in the daily backup folder: the arrival copy at start, the daily copy
// at every way out and its ZIP archive at close. One file per day and kind; a later copy of
// the same kind the same day replaces the earlier one. A file of that name written on another
// day (by its time stamp: a clock set back) is never replaced: the copy goes beside it, its
// name followed by "-2", "-3"... Copies carry the clock's time as their time stamp.
class Backup {
public:
    explicit Backup(Library& library) : m_library(library) {}

    static QString arrivalCopyName(const QDate& day);  // Test1_<dd-MM-yyyy>_entree.bib
    static QString dailyCopyName(const QDate& day);    // Test1_<dd-MM-yyyy>_.bib
    static QString dailyArchiveName(const QDate& day); // Test1_<dd-MM-yyyy>_.ZIP

    struct [[nodiscard]] Result {
        QString path; // the file written; empty when it failed
        Outcome outcome;
    };

    // Copies the open database with SQLite's backup API into a temporary file that then
    // replaces `target`, so a crash never leaves half a copy under its name.
    static Outcome copyDatabase(Database& db, const QString& target);

    // The folder is created when missing (for its owner only); copies and archives are too.
    Result arrivalCopy();
    // The arrival copy on a thread of its own, so the window need not wait for it: returns
    // once the copy holds the state the library has now, so that what start-up changes next
    // is not in it. The last holder of the result waits for the copy to end.
    std::shared_future<Result> startArrivalCopy();
    Result dailyCopy();
    // Packs `copy`, the daily copy just made, into today's archive; with no copy given, the
    // daily copy is made first. Never a copy found by its date: with a clock set back, last
    // year's file of that date would go in.
    Result dailyArchive(const QString& copy = QString());

    // Where a copy named `name` goes in the backup folder (see above).
    QString targetFor(const QString& name) const;
    // The newest time stamp of the backup folder's copies and archives; invalid when none.
    QDateTime newestBackup() const;

    // Removes what interrupted copies and archives left in the daily backup folder before
    // `olderThan`: our temporaries, and the "….bib.part" and "….ZIP.part.XXXXXX" files of
    // earlier versions. Returns how many.
    int removeLeftovers(const QDateTime& olderThan);

private:
    Result copyTo(const QString& name);
    bool isToday(const QFileInfo& file) const;
    // `pagesCopied` runs once the pages are in the copy, before it is synced and renamed.
    static Result copyOnArrival(const QString& database, const QString& target,
                                std::promise<void>& snapshotTaken);
    static Outcome copyConnection(sqlite3* source, const QString& target,
                                  const std::function<void()>& pagesCopied);

    Library& m_library;
};
