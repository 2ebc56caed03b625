#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QtGlobal>

// Pictures for tests, drawn here.
namespace TestPictures {

// A JPEG of a `side`-pixel square gradient; padded to `size` bytes when that is given (readers
// stop at the picture's end marker).
inline QByteArray jpeg(int side = 64, int size = 0) {
    QImage image(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y, qRgb(x * 4 % 256, y * 4 % 256, (x * y) % 256));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 100);
    if (size > 0 && bytes.size() > size)
        qFatal("a %d-pixel picture is larger than %d bytes", side, size);
    return size > 0 ? bytes + QByteArray(size - bytes.size(), '\0') : bytes;
}

} // namespace TestPictures
