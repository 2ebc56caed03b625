#include "core/Barcode.h"
#include "support/Files.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

class TestBarcode : public QObject {
    Q_OBJECT
private slots:
    void writtenPicturesAreBounded_data();
    void writtenPicturesAreBounded();
};

void TestBarcode::writtenPicturesAreBounded_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("module");
    QTest::addColumn<bool>("svg");
    QTest::addColumn<bool>("written");
    const QString code = "*I123*";
    const QString longCode = "*" + QString(60, 'A') + "*"; // about 800 modules wide
    QTest::newRow("one pixel") << code << 1 << false << true;
    QTest::newRow("largest module") << code << 20 << false << true;
    QTest::newRow("no module") << code << 0 << false << false;
    QTest::newRow("negative") << code << -3 << false << false;
    QTest::newRow("module too large") << code << 21 << false << false;
    QTest::newRow("would take gigabytes") << code << 100000 << false << false;
    QTest::newRow("long code, small module") << longCode << 2 << false << true;
    QTest::newRow("long code, wider than allowed") << longCode << 20 << false << false;
    QTest::newRow("svg") << code << 4 << true << true;
    QTest::newRow("svg, module too large") << code << 21 << true << false;
}

void TestBarcode::writtenPicturesAreBounded() {
    QFETCH(QString, stored);
    QFETCH(int, module);
    QFETCH(bool, svg);
    QFETCH(bool, written);
    QTemporaryDir dir;
    const QString path = dir.path() + (svg ? "/code.svg" : "/code.png");
    const Barcode barcode = Barcode::fromStoredText(stored);
    QVERIFY(barcode.isValid());
    const Outcome outcome = svg ? barcode.writeSvg(path, module) : barcode.writePng(path, module);
    QCOMPARE(bool(outcome), written);
    if (!written) {
        QVERIFY(!outcome.message().isEmpty());
        QVERIFY(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        return;
    }
    if (svg) {
        QVERIFY(TestFiles::read(path).startsWith("<svg"));
        return;
    }
    const QImage image(path);
    QCOMPARE(image.width(), int(std::ceil(barcode.size().width())) * module);
    QVERIFY(image.width() <= Barcode::MaxPictureSide);
}

PRETALIS_TEST(TestBarcode)
#include "tst_Barcode.moc"
