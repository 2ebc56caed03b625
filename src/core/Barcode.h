#pragma once

#include "core/Outcome.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <optional>

// Barcodes drawn from the texts stored in the records: the 15-character EAN-13 font text
// (decoded back to its digits) and Code 39 texts between asterisks ("*00042*", "*I123*",
// "*E45*"). The stored texts never change; other installations print them with fonts.
class Barcode {
public:
    struct Label {
        QPointF at; // baseline point, in modules
        QString text;
        int align = 0; // 0 centre, 1 left, 2 right
        double size = 10;
    };

    // The symbol of a stored text; an invalid one when the text cannot be drawn.
    static Barcode fromStoredText(const QString& stored);
    // The symbol of plain EAN-13 digits (12 or 13; the check digit is recomputed).
    static Barcode ean13(const QString& digits);

    bool isValid() const { return m_valid; }
    QString text() const { return m_text; }
    QSizeF size() const { return m_size; } // in modules
    const QList<QRectF>& bars() const { return m_bars; }

    // SVG for HTML pages; `moduleWidth` in pixels of the page.
    QString toSvg(double moduleWidth = 2) const;
    // A picture with a whole number of pixels per module, for RTF and print.
    QImage toImage(int pixelsPerModule) const;
    // Draws the symbol scaled into `target`; an invalid one as a frame with its raw text.
    void paint(QPainter& painter, const QRectF& target) const;

    // Pixels per module a written picture may have, and its largest side: enough for any
    // label, far from the gigabytes a mistyped number would claim.
    static constexpr int MaxModule = 20;
    static constexpr int MaxPictureSide = 10000;
    // The picture (PNG) or drawing (SVG) with `module` pixels per module, replacing `path`
    // atomically. Refused, writing nothing, when the module or the picture is out of bounds.
    Outcome writePng(const QString& path, int module) const;
    Outcome writeSvg(const QString& path, int module) const;

private:
    static Barcode encode(int symbology, const QByteArray& data, const QString& stored);
    QSize pictureSize(int pixelsPerModule) const;
    Outcome checkPictureSize(int module) const;

    bool m_valid = false;
    QString m_text;
    QSizeF m_size;
    QList<QRectF> m_bars;
    QList<Label> m_labels;
};
