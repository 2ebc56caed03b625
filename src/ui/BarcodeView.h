/*
 * A widget keeping a stored text and the Barcode built from it: setStoredText re-encodes and
 * repaints only for a changed text, and paintEvent draws the barcode over the whole widget.
 */
#pragma once

#include "core/Barcode.h"

#include <QWidget>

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
