/*
 * Resolves, within the data folder and through AppPaths, the pictures the panels show. cover and
 * photo return a folder and a file name, falling back to the NoPicture placeholder, and
 * loadOrDiscard reads one such file, deleting it when it cannot be decoded. photoName builds the
 * one borrower photo name that findPhoto and photo then look up.
 */
#include "core/PictureFiles.h"

#include "core/AppPaths.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

QImage PictureFiles::loadOrDiscard(const AppPaths& paths, const QString& folder,
                                   const QString& name) {
    // Names that are not safe are refused before any path is built from them.
    if (!AppPaths::isSafeFileName(name))
        return QImage();
    const QString dir = paths.path(folder);
    const QString file = paths.resolveUnder(dir, name);
    QFile device(file);
    if (!device.open(QIODevice::ReadOnly))
        return QImage();
    QImageReader reader(&device);
    reader.setDecideFormatFromContent(true);
    // Qt counts this limit in megabytes; a larger image fails to read and so yields a null image.
    reader.setAllocationLimit(256);
    const QImage image = reader.read();
    device.close();
    // Storage-place photos are exempt from removal, since their name is the place itself.
    if (image.isNull() && paths.path(AppPaths::PlacesDir) != dir)
        paths.removeFileIn(dir, name); // refuses fallbacks and anything outside the folder
    return image;
}

Picture PictureFiles::cover(const AppPaths& paths, const QString& images) {
    const QString folder = QString::fromLatin1(AppPaths::CoversDir);
    // Characters with code 32 or lower, meaning spaces and control characters, are cut from both
    // ends.
    qsizetype from = 0, to = images.size();
    while (from < to && images.at(from).unicode() <= 32)
        ++from;
    while (to > from && images.at(to - 1).unicode() <= 32)
        --to;
    const QString name = images.mid(from, to - from);
    // When the name is empty, unsafe or has no file, the covers folder's placeholder is used
    // instead.
    if (!name.isEmpty() && AppPaths::isSafeFileName(name) &&
        QFileInfo::exists(paths.path(folder + QLatin1Char('/') + name)))
        return {folder, name, {}};
    return {folder, QString::fromLatin1(AppPaths::NoPicture), {}};
}

QString PictureFiles::photoName(const QString& surname, const QString& firstName) {
    const QString last = surname.trimmed();
    if (last.isEmpty())
        return QString();
    const QString name =
        AppPaths::nameFrom(last + QLatin1Char('_') + firstName.trimmed() + QStringLiteral(".jpg"));
    // This rejection, ignoring case, keeps a borrower's photo from ever taking the placeholder's
    // name.
    if (!AppPaths::isSafeFileName(name) ||
        name.compare(QLatin1String(AppPaths::NoPicture), Qt::CaseInsensitive) == 0)
        return QString();
    return name;
}

QString PictureFiles::findPhoto(const AppPaths& paths, const QString& surname,
                                const QString& firstName) {
    const QString name = photoName(surname, firstName);
    if (name.isEmpty())
        return QString();
    const QFileInfo file(
        paths.path(QString::fromLatin1(AppPaths::BorrowerPhotosDir) + QLatin1Char('/') + name));
    // The name returned is the one found on disk, which is the name callers must open.
    return file.isFile() ? file.fileName() : QString();
}

Picture PictureFiles::photo(const AppPaths& paths, const QString& surname, const QString& firstName,
                            bool* missing) {
    const QString folder = QString::fromLatin1(AppPaths::BorrowerPhotosDir);
    const QString found = findPhoto(paths, surname, firstName);
    if (missing)
        *missing = found.isEmpty();
    if (!found.isEmpty())
        return {folder, found, {}};
    const QString fallback = QString::fromLatin1(AppPaths::NoPicture);
    // The photos folder's own placeholder is preferred; otherwise BorrowerFallbackDir provides it.
    if (QFileInfo::exists(paths.path(folder + QLatin1Char('/') + fallback)))
        return {folder, fallback, {}};
    return {QString::fromLatin1(AppPaths::BorrowerFallbackDir), fallback, {}};
}
