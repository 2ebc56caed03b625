/*
 * Checks that a sized BarcodeView, given stored text, builds a valid barcode and paints into a
 * non-null grabbed image.
 */
#include "support/TestRegistry.h"
#include "ui/BarcodeView.h"

#include <QtTest>

class TestBarcodeView : public QObject {
    Q_OBJECT
private slots:
    void drawsTheStoredText();
};

void TestBarcodeView::drawsTheStoredText() {
    BarcodeView view;
    view.resize(200, 60);
    view.setStoredText("9HSMARA*gbchfi+");
    QVERIFY(view.barcode().isValid());
    QVERIFY(!view.grab().isNull());
}

PRETALIS_TEST(TestBarcodeView)
#include "tst_BarcodeView.moc"
