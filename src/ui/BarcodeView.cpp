#include "ui/BarcodeView.h"

#include <QPainter>

void BarcodeView::setStoredText(const QString& stored) {
    // The desks show their state again at every key of a scan: encode only a new text.
    if (stored == m_stored && !m_stored.isNull())
        return;
    m_stored = stored;
    m_barcode = Barcode::fromStoredText(stored);
    update();
}

void BarcodeView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    m_barcode.paint(painter, QRectF(rect()));
}
