/*
 * Converts downloaded pictures for storage: the first frame of a GIF or PNG becomes JPEG, and WebP
 * data becomes PNG. Each conversion reads the picture first and returns an `unreadable` failure
 * before anything is written. It then saves through `saveAtomically`, which writes into an
 * `AtomicFile` and commits it only after the encoder succeeds. `pngToJpeg` and `webpToPng` call
 * `removeSource` only once that save has succeeded. `gifToJpeg` never touches its source.
 */
#include "core/ImageConvert.h"

#include "core/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPainter>

#include <webp/decode.h>
#include <webp/types.h>

namespace ImageConvert {

namespace {
// Names the source with native separators. `detail` carries the reader's or the file's error text,
// and is empty when WebP decoding fails.
Outcome unreadable(const QString& source, const QString& detail = QString()) {
    return Outcome::failure(
        QStringLiteral("Image illisible : %1").arg(QDir::toNativeSeparators(source)), detail);
}

// An open failure is returned unchanged. When encoding fails, the function returns before
// `commit()`, so commit is reached only after a full save. A `quality` of -1 lets the encoder pick
// its default.
Outcome saveAtomically(const QImage& image, const QString& target, const char* format,
                       int quality = -1) {
    AtomicFile file(target);
    if (Outcome opened = file.open(); !opened)
        return opened;
    if (!image.save(file.device(), format, quality))
        return Outcome::failure(
            QStringLiteral("Impossible d'écrire l'image %1").arg(QDir::toNativeSeparators(target)),
            file.device()->errorString());
    return file.commit();
}

// The reader is bound to one format and read once, so only the first image is taken. `error` is
// written only when the result is null, and it must then point to a string.
QImage firstFrame(const QString& source, const QByteArray& format, QString* error) {
    QImageReader reader(source, format);
    // Pixels are kept as stored, with no orientation metadata applied.
    reader.setAutoTransform(false);
    const QImage image = reader.read();
    if (image.isNull())
        *error = reader.errorString();
    return image;
}

// The source goes once its converted picture is safely written.
Outcome removeSource(const QString& source, const QString& target) {
    // The source is not removed when it equals the target, since that would delete the picture
    // just written. A source that no longer exists counts as success.
    if (source != target && QFile::exists(source) && !QFile::remove(source))
        return Outcome::failure(QStringLiteral("Impossible de supprimer le fichier %1")
                                    .arg(QDir::toNativeSeparators(source)));
    return Outcome::ok();
}
} // namespace

// JPEG has no alpha, so the picture is painted over an opaque white canvas of the same size. A
// half-transparent pixel, for example, comes out blended with white.
Outcome saveJpeg(const QImage& image, const QString& target, int quality) {
    if (image.isNull())
        return Outcome::failure(QStringLiteral("Image vide : rien n'est écrit"),
                                QDir::toNativeSeparators(target));
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    // Painting is ended before the canvas is encoded.
    painter.end();
    return saveAtomically(flat, target, "JPEG", quality);
}

Outcome gifToJpeg(const QString& source, const QString& target) {
    QString error;
    const QImage image = firstFrame(source, "gif", &error);
    return image.isNull() ? unreadable(source, error) : saveJpeg(image, target);
}

Outcome pngToJpeg(const QString& source, const QString& target) {
    QString error;
    const QImage image = firstFrame(source, "png", &error);
    if (image.isNull())
        return unreadable(source, error);
    if (Outcome saved = saveJpeg(image, target); !saved)
        return saved;
    return removeSource(source, target);
}

// `WebPDecodeBGRA` returns its own buffer. The `QImage` wraps that buffer with a cleanup that
// calls `WebPFree` once the image data is released. Rows are packed: a width of 100 gives 400
// bytes per row.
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

Outcome webpToPng(const QString& source, const QString& target) {
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
        return unreadable(source, file.errorString());
    const QImage image = decodeWebp(file.readAll());
    // The file is closed before `removeSource` may delete it.
    file.close();
    if (image.isNull())
        return unreadable(source);
    // PNG is written without a quality setting.
    if (Outcome saved = saveAtomically(image, target, "PNG"); !saved)
        return saved;
    return removeSource(source, target);
}

} // namespace ImageConvert
