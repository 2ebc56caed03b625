#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QWidget>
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

    // The 15 characters typed in the EAN-13 font: leading digit, sets A/B ("A"-"J", "K"-"T") by
    // the leading digit's parity pattern, "*", set C ("a"-"j") with the recomputed check digit,
    // "+". Nothing when one of the first twelve characters is not a digit.
    static std::optional<QString> ean13FontText(const QString& digits);
    // Decodes an EAN-13 font text to its 13 digits; nothing when it is not one.
    static std::optional<QString> ean13Digits(const QString& fontText);
    // The check digit of twelve digits (weights 1, 3, 1, 3...).
    static int ean13CheckDigit(const QString& twelveDigits);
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

private:
    static Barcode encode(int symbology, const QByteArray& data, const QString& stored);

    bool m_valid = false;
    QString m_text;
    QSizeF m_size;
    QList<QRectF> m_bars;
    QList<Label> m_labels;
};

// Shows the barcode of a stored text (desks, new-book panel).
class BarcodeView : public QWidget {
    Q_OBJECT
public:
    explicit BarcodeView(QWidget* parent = nullptr) : QWidget(parent) {}
    void setStoredText(const QString& stored);
    QString storedText() const { return m_stored; }
    const Barcode& barcode() const { return m_barcode; }
    QSize sizeHint() const override { return {240, 80}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_stored;
    Barcode m_barcode;
};
