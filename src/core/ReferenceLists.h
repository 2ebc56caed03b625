#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class AppPaths;

// The reference lists of the data folder that fill the choice boxes: read whole, one entry per
// line (an empty line is an empty entry), no sorting, no removal of duplicates.
class ReferenceLists {
public:
    struct Lists {
        QStringList types;      // TYPE.TXT: type box of the books panel
        QStringList genres;     // GENRE.TXT: genre boxes
        QStringList otherTypes; // TYPE_AUTRE_SUPPORT.TXT: types of other media
        QStringList places;     // files of Photo_Rangement: storage places
    };

    // Reads the three lists and the storage places, as at every login. A missing list gives
    // nothing, with `error` naming the file.
    static std::optional<Lists> load(const AppPaths& paths, QString* error = nullptr);
    static QStringList storagePlaces(const AppPaths& paths);

    // Thesaurus.txt: entries cut to 20 characters, numbered from 1 in file order (index 0 is
    // unused), up to and including the "ZZZZZ" sentinel.
    static QStringList keywordTable(const AppPaths& paths);
};
