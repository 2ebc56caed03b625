#include "core/PictureFiles.h"

#include "core/AppPaths.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

QImage PictureFiles::loadOrDiscard(const AppPaths& paths, const QString& folder,
                                   const QString& name) {
    if (!AppPaths::isSafeFileName(name))
        return QImage();
    const QString dir = paths.path(folder);
    const QString file = paths.resolveUnder(dir, name);
    QFile device(file);
    if (!device.open(QIODevice::ReadOnly))
        return QImage();
    QImageReader reader(&device);
    reader.setDecideFormatFromContent(true);
    reader.setAllocationLimit(256);
    const QImage image = reader.read();
    device.close();
    if (image.isNull() && paths.path(AppPaths::PlacesDir) != dir)
        paths.removeFileIn(dir, name); // refuses fallbacks and anything outside the folder
    return image;
}

Picture PictureFiles::cover(const AppPaths& paths, const QString& images) {
    const QString folder = QString::fromLatin1(AppPaths::CoversDir);
    qsizetype from = 0, to = images.size();
    while (from < to && images.at(from).unicode() <= 32)
        ++from;
    while (to > from && images.at(to - 1).unicode() <= 32)
        --to;
    const QString name = images.mid(from, to - from);
    if (!name.isEmpty() && AppPaths::isSafeFileName(name) &&
        QFileInfo::exists(paths.path(folder + QLatin1Char('/') + name)))
        return {folder, name, {}};
    return {folder, QString::fromLatin1(AppPaths::NoPicture), {}};
}
