/*
 * Checks that ScanBurstFilter, once told to discardRestOfScan, swallows the keys of a scanner
 * burst up to and including its Return. Keys pass again after that Return, or after a quiet spell
 * of QuietMs without one.
 */
#include "support/TestRegistry.h"
#include "ui/ScanBurstFilter.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

class TestScanBurstFilter : public QObject {
    Q_OBJECT
private slots:
    void scanBurstIsDiscardedUpToReturn();
};

void TestScanBurstFilter::scanBurstIsDiscardedUpToReturn() {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit(&window);
    auto* confirm = new QPushButton("Emprunter", &window);
    layout->addWidget(field);
    layout->addWidget(confirm);
    int clicks = 0;
    connect(confirm, &QPushButton::clicked, [&] { ++clicks; });
    // With auto-default on, Return on the focused button clicks it, so a swallowed Return shows as
    // zero clicks.
    confirm->setAutoDefault(true);
    window.show();
    // The keys go to the focus widget, which only exists once the window is shown and exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    ScanBurstFilter filter(&window);
    confirm->setFocus();
    filter.discardRestOfScan();
    QTest::keyClicks(QApplication::focusWidget(), "123");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(clicks, 0); // the scanner's Return did not press the focused button
    QVERIFY(!filter.isDiscarding());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(clicks, 1); // a person's Return does

    field->setFocus();
    filter.discardRestOfScan();
    // Here no Return ends the discarding; waiting past QuietMs has to end it.
    QTest::qWait(ScanBurstFilter::QuietMs + 50);
    QTest::keyClicks(QApplication::focusWidget(), "ab");
    QCOMPARE(field->text(), QString("ab")); // after a quiet moment, keys are typed again
}

PRETALIS_TEST(TestScanBurstFilter)
#include "tst_ScanBurstFilter.moc"
