/*
 * Turns stored barcode text into a drawable symbol and renders it as a painted picture, a PNG or
 * an SVG. encode() lets zint lay the symbol out as vectors and copies its bars and labels into
 * plain Qt geometry, so the zint object never outlives the call. fromStoredText() chooses EAN-13
 * or Code 39 from the stored text; anything else gives an invalid Barcode that still keeps its
 * text. paint() draws either the symbol or a dashed box with the text, and toImage(), writePng()
 * and writeSvg() all size their output from the symbol size in module units.
 */
#include "core/Barcode.h"

#include "core/AtomicFile.h"
#include "core/BarcodeText.h"

#include <QDir>
#include <QPainter>

#include <memory>
#include <zint.h>

namespace {
struct SymbolDeleter {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};
} // namespace

Barcode Barcode::encode(int symbology, const QByteArray& data, const QString& stored) {
    Barcode b;
    b.m_text = stored;
    // The deleter frees the zint symbol on every return, the early failure returns included.
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol)
        return b;
    symbol->symbology = symbology;
    symbol->scale = 0.5f; // one vector unit per module
    // An encoding or layout error returns `b` with no bars, so it stays invalid and paint() shows
    // only the stored text.
    if (ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.constData()),
                        int(data.size())) >= ZINT_ERROR ||
        ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || !symbol->vector)
        return b;
    const zint_vector* v = symbol->vector;
    b.m_size = QSizeF(v->width, v->height);
    for (const zint_vector_rect* r = v->rectangles; r; r = r->next)
        b.m_bars << QRectF(r->x, r->y, r->width, r->height);
    for (const zint_vector_string* s = v->strings; s; s = s->next)
        b.m_labels << Label{QPointF(s->x, s->y),
                            QString::fromUtf8(reinterpret_cast<const char*>(s->text), s->length),
                            s->halign, s->fsize};
    b.m_valid = !b.m_bars.isEmpty();
    return b;
}

Barcode Barcode::ean13(const QString& digits) {
    // The encoder gets only the first 12 digits, while the full stored string stays the barcode's
    // text.
    return encode(BARCODE_EANX, digits.left(12).toLatin1(), digits);
}

Barcode Barcode::fromStoredText(const QString& stored) {
    if (const std::optional<QString> digits = BarcodeText::ean13Digits(stored)) {
        Barcode b = ean13(*digits);
        b.m_text = stored;
        return b;
    }
    // Code 39 text is stored between asterisks; "*AB12*" encodes "AB12", while "**" is too short
    // and any non-ASCII character inside gives an invalid barcode.
    if (stored.size() >= 3 && stored.startsWith(QLatin1Char('*')) &&
        stored.endsWith(QLatin1Char('*'))) {
        const QString inner = stored.mid(1, stored.size() - 2);
        bool ascii = true;
        for (const QChar c : inner)
            ascii = ascii && c.unicode() < 128;
        if (ascii)
            return encode(BARCODE_CODE39, inner.toLatin1(), stored);
    }
    Barcode invalid;
    invalid.m_text = stored;
    return invalid;
}

void Barcode::paint(QPainter& painter, const QRectF& target) const {
    painter.save();
    painter.fillRect(target, Qt::white);
    if (!m_valid) {
        painter.setPen(QPen(Qt::darkGray, 1, Qt::DashLine));
        painter.drawRect(target.adjusted(0.5, 0.5, -0.5, -0.5));
        painter.setPen(Qt::black);
        painter.drawText(target, Qt::AlignCenter, m_text);
        painter.restore();
        return;
    }
    // One scale for both axes keeps the symbol's proportions and centres it: a 100×50 symbol in a
    // 300×300 target gets scale min(3, 6) = 3, is drawn 300×150 and is shifted down (300 − 150) /
    // 2 = 75.
    const double scale =
        std::min(target.width() / m_size.width(), target.height() / m_size.height());
    painter.translate(target.x() + (target.width() - m_size.width() * scale) / 2,
                      target.y() + (target.height() - m_size.height() * scale) / 2);
    painter.scale(scale, scale);
    for (const QRectF& bar : m_bars)
        painter.fillRect(bar, Qt::black);
    painter.setPen(Qt::black);
    for (const Label& l : m_labels) {
        QFont font(QStringLiteral("Liberation Sans"));
        // Labels are drawn at 0.8 of zint's font size and never below one pixel; align 1 anchors
        // the text at its left end, 2 at its right end, and anything else centres it on the point.
        font.setPixelSize(std::max(1, int(l.size * 0.8)));
        painter.setFont(font);
        const double width = QFontMetricsF(font).horizontalAdvance(l.text);
        const double x = l.align == 1   ? l.at.x()
                         : l.align == 2 ? l.at.x() - width
                                        : l.at.x() - width / 2;
        painter.drawText(QPointF(x, l.at.y()), l.text);
    }
    painter.restore();
}

QSize Barcode::pictureSize(int unit) const {
    // Each side is rounded up to whole modules, then multiplied: a width of 94.5 modules at unit 3
    // gives 95 × 3 = 285 pixels; an invalid barcode gets a fixed 120×40 units for its text box.
    return m_valid ? QSize(int(std::ceil(m_size.width())) * unit,
                           int(std::ceil(m_size.height())) * unit)
                   : QSize(120 * unit, 40 * unit);
}

QImage Barcode::toImage(int pixelsPerModule) const {
    // A unit below one is raised to one, so the image is never zero-sized.
    const int unit = std::max(1, pixelsPerModule);
    const QSize size = pictureSize(unit);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The exact symbol size times the unit, so every module is a whole number of pixels.
    paint(painter, m_valid ? QRectF(0, 0, m_size.width() * unit, m_size.height() * unit)
                           : QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

QString Barcode::toSvg(double moduleWidth) const {
    const QString escaped = m_text.toHtmlEscaped();
    if (!m_valid)
        return QStringLiteral(
                   "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"240\" height=\"60\">"
                   "<rect x=\"0.5\" y=\"0.5\" width=\"239\" height=\"59\" fill=\"white\" "
                   "stroke=\"gray\" stroke-dasharray=\"4\"/><text x=\"120\" y=\"35\" "
                   "text-anchor=\"middle\" font-family=\"Liberation Sans\" "
                   "font-size=\"14\">%1</text></svg>")
            .arg(escaped);
    // The outer size is in output units (modules times moduleWidth) while the viewBox stays in
    // symbol units: a 95×50 symbol at module 2 is 190×100 with viewBox "0 0 95 50".
    QString svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" "
                                 "height=\"%2\" viewBox=\"0 0 %3 %4\"><title>%5</title>"
                                 "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>")
                      .arg(m_size.width() * moduleWidth)
                      .arg(m_size.height() * moduleWidth)
                      .arg(m_size.width())
                      .arg(m_size.height())
                      .arg(escaped);
    for (const QRectF& r : m_bars)
        svg += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\"/>")
                   .arg(r.x())
                   .arg(r.y())
                   .arg(r.width())
                   .arg(r.height());
    for (const Label& l : m_labels) {
        const char* anchor = l.align == 1 ? "start" : l.align == 2 ? "end" : "middle";
        svg += QStringLiteral("<text x=\"%1\" y=\"%2\" text-anchor=\"%3\" font-family=\"Liberation "
                              "Sans\" font-size=\"%4\">%5</text>")
                   .arg(l.at.x())
                   .arg(l.at.y())
                   .arg(QLatin1String(anchor))
                   .arg(l.size * 0.8)
                   .arg(l.text.toHtmlEscaped());
    }
    return svg + QStringLiteral("</svg>");
}

Outcome Barcode::checkPictureSize(int module) const {
    // The module is checked first, then the resulting picture side, so an oversized image is
    // refused before toImage() tries to allocate it.
    if (module < 1 || module > MaxModule)
        return Outcome::failure(
            QStringLiteral("Le module doit faire de 1 à %1 pixels").arg(MaxModule),
            QStringLiteral("%1 demandé").arg(module));
    const QSize size = pictureSize(module);
    if (size.width() > MaxPictureSide || size.height() > MaxPictureSide)
        return Outcome::failure(
            QStringLiteral("Code-barres trop grand : %1 × %2 pixels, au plus %3 de côté")
                .arg(size.width())
                .arg(size.height())
                .arg(MaxPictureSide));
    return Outcome::ok();
}

Outcome Barcode::writePng(const QString& path, int module) const {
    if (Outcome fits = checkPictureSize(module); !fits)
        return fits;
    const QImage image = toImage(module);
    // A null image here means the pixel buffer could not be allocated.
    if (image.isNull())
        return Outcome::failure(QStringLiteral("Mémoire insuffisante pour dessiner le code-barres"),
                                QDir::toNativeSeparators(path));
    AtomicFile file(path);
    if (Outcome opened = file.open(); !opened)
        return opened;
    // The PNG is written through the temporary of `file`; if saving fails, the early return
    // destroys `file`, which removes the temporary and leaves the target untouched.
    if (!image.save(file.device(), "PNG"))
        return Outcome::failure(
            QStringLiteral("Impossible d'écrire l'image %1").arg(QDir::toNativeSeparators(path)),
            file.device()->errorString());
    return file.commit();
}

Outcome Barcode::writeSvg(const QString& path, int module) const {
    if (Outcome fits = checkPictureSize(module); !fits)
        return fits;
    // The SVG is held to the same module and size limits as the PNG before it is written
    // atomically in UTF-8.
    return AtomicFile::writeBytes(path, toSvg(module).toUtf8());
}
