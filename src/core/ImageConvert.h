#pragma once

#include "core/Outcome.h"

#include <QImage>
#include <QString>

// Downloaded cover pictures turned into the formats the program stores (JPEG, PNG). Targets are
// replaced atomically. Each conversion fails, naming the file, and writes nothing when the
// picture cannot be read.
namespace ImageConvert {

// First frame of the GIF saved as JPEG; the source is kept.
Outcome gifToJpeg(const QString& source, const QString& target);
// PNG saved as JPEG (transparency on white); the source is deleted once the target is written.
Outcome pngToJpeg(const QString& source, const QString& target);
// WebP saved as PNG; the source is deleted once the target is written. A missing source
// writes and deletes nothing.
Outcome webpToPng(const QString& source, const QString& target);
// Decodes WebP data with libwebp's BGRA decoder; the picture uses the decoder's buffer without
// a copy and frees it with the decoder's own function. Null when the data is not WebP.
QImage decodeWebp(const QByteArray& data);

// Saves `image` as JPEG with transparent parts on white; quality -1 is the encoder's default.
Outcome saveJpeg(const QImage& image, const QString& target, int quality = -1);

} // namespace ImageConvert
