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

} // namespace PictureFiles
