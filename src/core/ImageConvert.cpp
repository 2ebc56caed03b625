#include "core/ImageConvert.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QSaveFile>

#include <webp/decode.h>
#include <webp/types.h>

namespace ImageConvert {

namespace {
bool saveAtomically(const QImage& image, const QString& target, const char* format) {
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, format))
        return false;
    return file.commit();
}

QImage firstFrame(const QString& source, const QByteArray& format) {
    QImageReader reader(source, format);
    reader.setAutoTransform(false);
    return reader.read();
}
} // namespace

bool saveJpeg(const QImage& image, const QString& target) {
    if (image.isNull())
        return false;
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    painter.end();
    return saveAtomically(flat, target, "JPEG");
}

bool gifToJpeg(const QString& source, const QString& target) {
    return saveJpeg(firstFrame(source, "gif"), target);
}

bool pngToJpeg(const QString& source, const QString& target) {
    if (!saveJpeg(firstFrame(source, "png"), target))
        return false;
    if (source != target)
        QFile::remove(source);
    return true;
}

QImage decodeWebp(const QByteArray& data) {
    int width = 0;
    int height = 0;
    uint8_t* pixels = WebPDecodeBGRA(reinterpret_cast<const uint8_t*>(data.constData()),
                                     size_t(data.size()), &width, &height);
    if (!pixels)
        return QImage();
    // BGRA bytes in memory are Qt's ARGB32 on little-endian machines.
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "BGRA decoding assumes little-endian ARGB32");
    return QImage(
        pixels, width, height, 4 * width, QImage::Format_ARGB32,
        [](void* buffer) { WebPFree(buffer); }, pixels);
}

bool webpToPng(const QString& source, const QString& target) {
    QFile file(source);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return false;
    const QImage image = decodeWebp(file.readAll());
    file.close();
    if (image.isNull() || !saveAtomically(image, target, "PNG"))
        return false;
    if (source != target)
        QFile::remove(source);
    return true;
}

} // namespace ImageConvert
