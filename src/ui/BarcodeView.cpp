#include "ui/BarcodeView.h"

#include <QPainter>

void BarcodeView::setStoredText(const QString& stored) {
    m_stored = stored;
    m_barcode = Barcode::fromStoredText(stored);
    update();
}

void BarcodeView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    m_barcode.paint(painter, QRectF(rect()));
}
