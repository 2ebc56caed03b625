/*
 * Reads the choice lists of the data folder through AppPaths and TextFile, one entry per line, and
 * lists the storage places from the file names of a folder.
 */
#include "core/ReferenceLists.h"

#include "core/AppPaths.h"
#include "core/AtomicFile.h"
#include "core/TextFile.h"

#include <QDir>

// Lists are read in table order, and the first unreadable one ends the load: no later list is read
// and no places are listed.
std::optional<ReferenceLists::Lists> ReferenceLists::load(const AppPaths& paths, QString* error) {
    Lists lists;
    const std::pair<const char*, QStringList*> files[] = {
        {AppPaths::TypeList, &lists.types},
        {AppPaths::GenreList, &lists.genres},
        {AppPaths::OtherTypeList, &lists.otherTypes}};
    for (const auto& [name, target] : files) {
        bool ok = false;
        *target = TextFile::readLines(paths.path(QString::fromLatin1(name)), &ok);
        if (!ok) {
            if (error)
                *error = QStringLiteral("Fichier introuvable : %1").arg(paths.path(name));
            return std::nullopt;
        }
    }
    lists.places = storagePlaces(paths);
    return lists;
}

QStringList ReferenceLists::storagePlaces(const AppPaths& paths) {
    // File names only, hidden ones included, sorted by name; subfolders are not places.
    QStringList places =
        QDir(paths.path(AppPaths::PlacesDir)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    // A photo being written, or left half-written by a crash, is no place.
    places.removeIf([](const QString& name) { return AtomicFile::isTemporaryName(name); });
    return places;
}

QStringList ReferenceLists::keywordTable(const AppPaths& paths) {
    // Starts with an empty entry so that line n of the file lands at table[n].
    QStringList table{QString()};
    for (const QString& line : TextFile::readLines(paths.path(AppPaths::Thesaurus)))
        table << line.left(20);
    return table;
}
