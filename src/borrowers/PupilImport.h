#pragma once

#include "borrowers/PupilFile.h"

#include <QList>
#include <QString>
#include <QStringList>

class Database;

// The yearly pupil import: what a file would change is planned first, without writing; the plan
// is then applied in one transaction.
class PupilImport {
public:
    enum class Mode {
        Continue, // every pupil added, numbers going on
        Restart,  // the remaining borrowers removed, numbers from 1, every pupil added
        Update    // newcomers added, classes changed, leavers removed; numbers and loans kept
    };

    struct Borrower {
        qint64 number = 0;
        QString surname, firstName, oldClass, newClass;
        QString why; // why a borrower absent from the file is kept, or keeps its class
    };

    // A line of the file that changes nothing, and why.
    struct Ignored {
        PupilFile::Pupil pupil;
        QString why;
    };

    struct Plan {
        Mode mode = Mode::Update;
        bool textFile = false;
        QList<PupilFile::Pupil> added;
        QList<Borrower> moved, unchanged, removed, kept, homonyms;
        QList<Ignored> ignored; // in file order
        int stored = 0;         // borrowers before the import
        // The file's column line and its pupil lines, which head the preview when every line
        // is added (numbers going on or restarting).
        QStringList columns;
        int lines = 0;
        QString heading() const;
        // Whether applying it changes anything.
        bool writes() const { return !added.isEmpty() || !moved.isEmpty() || !removed.isEmpty(); }
        // "nouveaux N ; changent de classe N ; ..."
        QString summary() const;
        // One line per borrower concerned, then one per file line not applied.
        QStringList details() const;
        // More than a quarter of the borrowers removed: a partial export, most likely (a
        // September import removes the leaving class, about a sixth).
        bool massRemoval() const;
        QString massRemovalWarning() const;
        // What was done, once applied.
        QString doneMessage() const;
    };

    explicit PupilImport(Database& db) : m_db(db) {}

    // Numbers restart only on a table of at most 2 borrowers and with no copy out.
    bool canRestart() const;
    Plan plan(Mode mode, const PupilFile::Read& file) const;
    // One transaction; a database error rolls it all back (and is thrown).
    void apply(const Plan& plan);

    // The key two names are one pupil by: the search folding (case, accents, apostrophes,
    // hyphens, ligatures and runs of blanks do not count).
    static QString key(const QString& surname, const QString& firstName);

private:
    Database& m_db;
};
