#pragma once

#include <QImage>
#include <QString>

class AppPaths;

// A picture of the data folder as a panel shows it: its folder, its file name, its hint.
struct Picture {
    QString folder;
    QString name;
    QString hint;
    bool isEmpty() const { return name.isEmpty(); }
};

// Pictures of the data folder (covers, photos, places) as the panels show them.
namespace PictureFiles {

// Loads `name` from the data folder's `folder`, whatever its extension says (the content is
// sniffed, so a PNG named .jpg loads). A picture that is a regular file of that folder, opens,
// and cannot be decoded is deleted so the fallback shows next time; storage-place photos (their
// name is the place) and fallback pictures are never deleted. Null when nothing could be loaded.
QImage loadOrDiscard(const AppPaths& paths, const QString& folder, const QString& name);

// The cover of an item (its `Images`, trimmed of blanks and control characters), else the
// placeholder of the covers folder.
Picture cover(const AppPaths& paths, const QString& images);

// A borrower's photo file name: trimmed surname + "_" + trimmed first name + ".jpg", made a
// safe name. Every reader and writer of photos goes through it, so the desks, the borrowers
// panel and the cards find the same file. Empty when the surname is empty or the name would
// be the placeholder's.
QString photoName(const QString& surname, const QString& firstName);
// The name of the borrower's photo file as it stands in Photo_emprunteur/ (found without
// regard to case); empty when there is none.
QString findPhoto(const AppPaths& paths, const QString& surname, const QString& firstName);
// A borrower's photo, else the placeholder; `missing` says the borrower has none yet.
Picture photo(const AppPaths& paths, const QString& surname, const QString& firstName,
              bool* missing = nullptr);

} // namespace PictureFiles
