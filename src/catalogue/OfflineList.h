#pragma once

#include "core/Outcome.h"

#include <QString>
#include <QStringList>
#include <optional>

class AppPaths;
class Library;

// The ISBNs collected while offline (hors_connexion.csv, one code a line), catalogued later one
// by one from the end of the file towards its beginning. A consumed line is left empty at the end
// of the rewritten file; lines that cannot be codes go to Isbn_non_trouves.csv.
class OfflineList {
public:
    explicit OfflineList(const AppPaths& paths) : m_paths(paths) {}

    // "Sauvegarder": the typed lines appended in order; the file is created when missing.
    static Outcome append(const AppPaths& paths, const QStringList& lines);
    // Codes no source knows, or list lines that are not codes: appended to Isbn_non_trouves.csv.
    static Outcome setAside(const AppPaths& paths, const QStringList& lines);
    // Whether the file still holds a code (so that an export would replace work to do).
    static bool holdsCodes(const AppPaths& paths);
    // "Exporter N° ISBN": the Isbn13 of every book copy to hors_connexion.csv, their CodeBarres
    // to ISBN.txt.
    static Outcome exportCodes(Library& library);

    // "Importer": the file read (a missing file is an error); the last usable line is the one
    // to scan, left in the list until "ISBN Suivant" moves past it.
    Outcome load(std::optional<QString>* first);
    // "ISBN Suivant": the next usable line going up, taken out of the list and the file;
    // nothing when none is left.
    Outcome next(std::optional<QString>* code);
    // `code` was scanned: when it is the line the import showed, that line leaves the list.
    Outcome taken(const QString& code);
    // A line remains above the position.
    bool hasNext() const { return m_position > 0; }

private:
    enum class Use { Scan, Skip, NotFound, Empty };
    static Use use(const QString& line);
    // From index `from` going up: the first usable line, the others consumed on the way.
    Outcome seek(int from, int* found);
    Outcome rewrite(int upTo);

    const AppPaths& m_paths;
    QStringList m_lines;
    int m_position = -1;
    bool m_shown = false; // the line at the position is shown, not yet taken
};
