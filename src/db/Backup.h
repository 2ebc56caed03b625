#pragma once

#include <QDate>
#include <QString>

class Database;
class Library;

// Copies of Test1.bib in the daily backup folder: the arrival copy at start, the daily copy
// at every way out and its ZIP archive at close. One file per day and kind; a later copy of
// the same kind the same day replaces the earlier one.
class Backup {
public:
    explicit Backup(Library& library) : m_library(library) {}

    static QString arrivalCopyName(const QDate& day);  // Test1_<dd-MM-yyyy>_entree.bib
    static QString dailyCopyName(const QDate& day);    // Test1_<dd-MM-yyyy>_.bib
    static QString dailyArchiveName(const QDate& day); // Test1_<dd-MM-yyyy>_.ZIP

    // Copies the open database with SQLite's backup API to a temporary name, then renames it.
    static bool copyDatabase(Database& db, const QString& target, QString* error = nullptr);

    // The folder is created when missing. Each returns the path written, or an empty text with
    // `error` set.
    QString arrivalCopy(QString* error = nullptr);
    QString dailyCopy(QString* error = nullptr);
    // Packs today's daily copy (made first when missing) into today's archive.
    QString dailyArchive(QString* error = nullptr);

private:
    QString copyTo(const QString& name, QString* error);

    Library& m_library;
};
