#include "core/ImageConvert.h"
#include "support/Files.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
QString fixture(const char* name) {
    return QStringLiteral(FIXTURES_DIR "/") + name;
}

bool near(QRgb a, QColor b, int tolerance = 24) {
    return qAbs(qRed(a) - b.red()) <= tolerance && qAbs(qGreen(a) - b.green()) <= tolerance &&
           qAbs(qBlue(a) - b.blue()) <= tolerance;
}
} // namespace

class TestImageConvert : public QObject {
    Q_OBJECT
private slots:
    void webpDecodesInItsChannelOrder();
    void webpToPngReplacesTheSource();
    void gifGivesItsFirstFrame();
    void pngToJpegPutsTransparencyOnWhite();
    void unreadablePictureLeavesTheCoverInPlace();
};

void TestImageConvert::webpDecodesInItsChannelOrder() {
    // 2x2: red, green / blue, white at half transparency.
    const QImage image = ImageConvert::decodeWebp(TestFiles::read(fixture("four_colours.webp")));
    QCOMPARE(image.size(), QSize(2, 2));
    QCOMPARE(image.pixel(0, 0), qRgba(255, 0, 0, 255));
    QCOMPARE(image.pixel(1, 0), qRgba(0, 255, 0, 255));
    QCOMPARE(image.pixel(0, 1), qRgba(0, 0, 255, 255));
    QCOMPARE(qAlpha(image.pixel(1, 1)), 128);
    QVERIFY(ImageConvert::decodeWebp("not a picture").isNull());
}

void TestImageConvert::webpToPngReplacesTheSource() {
    QTemporaryDir dir;
    const QString source = dir.path() + "/c.webp";
    QVERIFY(QFile::copy(fixture("four_colours.webp"), source));
    QVERIFY(ImageConvert::webpToPng(source, dir.path() + "/c.png"));
    QVERIFY(!QFile::exists(source));
    QCOMPARE(QImage(dir.path() + "/c.png").pixel(0, 1), qRgba(0, 0, 255, 255));

    QVERIFY(!ImageConvert::webpToPng(dir.path() + "/missing.webp", dir.path() + "/m.png"));
    QVERIFY(!QFile::exists(dir.path() + "/m.png"));
    QVERIFY(TestFiles::write(dir.path() + "/bad.webp", "RIFF....WEBPgarbage"));
    QVERIFY(!ImageConvert::webpToPng(dir.path() + "/bad.webp", dir.path() + "/bad.png"));
    QVERIFY(!QFile::exists(dir.path() + "/bad.png"));
    QVERIFY(QFile::exists(dir.path() + "/bad.webp"));
}

void TestImageConvert::gifGivesItsFirstFrame() {
    QTemporaryDir dir;
    const QString target = dir.path() + "/c.jpg";
    QVERIFY(ImageConvert::gifToJpeg(fixture("red_then_blue.gif"), target));
    QVERIFY(QFile::exists(fixture("red_then_blue.gif")));
    const QImage jpeg(target);
    QCOMPARE(jpeg.size(), QSize(2, 2));
    QVERIFY(near(jpeg.pixel(0, 0), Qt::red));
}

void TestImageConvert::pngToJpegPutsTransparencyOnWhite() {
    QTemporaryDir dir;
    QImage png(4, 4, QImage::Format_ARGB32);
    png.fill(Qt::transparent);
    const QString source = dir.path() + "/c.png";
    QVERIFY(png.save(source));
    QVERIFY(ImageConvert::pngToJpeg(source, dir.path() + "/c.jpg"));
    QVERIFY(!QFile::exists(source));
    QVERIFY(near(QImage(dir.path() + "/c.jpg").pixel(1, 1), Qt::white));
    QVERIFY(!ImageConvert::pngToJpeg(dir.path() + "/none.png", dir.path() + "/none.jpg"));
}

void TestImageConvert::unreadablePictureLeavesTheCoverInPlace() {
    QTemporaryDir dir;
    const QString cover = dir.path() + "/9782070612758.jpg";
    QVERIFY(TestFiles::write(cover, "the cover we had"));
    QVERIFY(TestFiles::write(dir.path() + "/download.png", "\x89PNG cut short"));
    const Outcome converted = ImageConvert::pngToJpeg(dir.path() + "/download.png", cover);
    QVERIFY(!converted);
    QVERIFY(converted.text().contains(dir.path() + "/download.png"));
    QCOMPARE(TestFiles::read(cover), QByteArray("the cover we had"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList({"9782070612758.jpg", "download.png"}));
}

PRETALIS_TEST(TestImageConvert)
#include "tst_ImageConvert.moc"
