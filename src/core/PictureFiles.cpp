#include "core/PictureFiles.h"

#include "core/AppPaths.h"

#include <QFile>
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
