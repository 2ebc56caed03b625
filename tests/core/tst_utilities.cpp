/*
 * Tests several helpers. TextUtils string functions are driven by data rows. ImageConvert decodes
 * WebP and converts WebP, GIF and PNG to PNG or JPEG. PictureFiles::loadOrDiscard deletes
 * unreadable covers only in the cases checked here. FolderCopy merges one folder into another and
 * reports the destination to a prompter. ZipArchive::packFile is checked through its overload that
 * returns the error in a string. Picture fixtures are read from the test source folder, and JPEG
 * results are compared by colour tolerance because JPEG is lossy.
 */
#include "core/AppPaths.h"
#include "core/FolderCopy.h"
#include "core/ImageConvert.h"
#include "core/PictureFiles.h"
#include "core/TextUtils.h"
#include "core/ZipArchive.h"
#include "support/FakePrompter.h"
#include "support/Files.h"
#include "support/TestRegistry.h"

#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <zip.h>

namespace {
QString fixture(const char* name) {
    return QStringLiteral(TESTS_DIR "/core/fixtures/") + name;
}

// A tolerance of 24 per channel absorbs JPEG compression error; alpha is not compared.
bool near(QRgb a, QColor b, int tolerance = 24) {
    return qAbs(qRed(a) - b.red()) <= tolerance && qAbs(qGreen(a) - b.green()) <= tolerance &&
           qAbs(qBlue(a) - b.blue()) <= tolerance;
}
} // namespace

class TestUtilities : public QObject {
    Q_OBJECT
private slots:
    void replaceAll_data();
    void replaceAll();
    void controlsToBlanks();
    void foldAccentedLetters_data();
    void foldAccentedLetters();
    void fileSizeText_data();
    void fileSizeText();

    void webpDecodesInItsChannelOrder();
    void webpToPngReplacesTheSource();
    void gifGivesItsFirstFrame();
    void pngToJpegPutsTransparencyOnWhite();

    void unreadablePicturesAreDiscardedWithCare();
    void folderCopyReplacesAndCreates();
    void zipHoldsTheOneFile();
};

void TestUtilities::replaceAll_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("expected");
    // The rows fix two behaviours. Runs collapse fully, and matches formed by a replacement are
    // replaced again ("aab" ends as "b"). Yet a replacement holding the pattern is inserted once
    // per original match instead of growing without end.
    QTest::newRow("runs of underscores") << "x____y"
                                         << "__"
                                         << "_"
                                         << "x_y";
    // Five underscores collapse to one, not to three as a single pass would leave them.
    QTest::newRow("odd run") << "a_____b__c"
                             << "__"
                             << "_"
                             << "a_b_c";
    QTest::newRow("runs of blanks") << "a     b"
                                    << "  "
                                    << " "
                                    << "a b";
    QTest::newRow("remove") << "a;;b"
                            << ";"
                            << ""
                            << "ab";
    // An empty pattern leaves the text unchanged instead of matching everywhere.
    QTest::newRow("empty pattern") << "abc"
                                   << ""
                                   << "x"
                                   << "abc";
    QTest::newRow("made by replacement") << "aab"
                                         << "ab"
                                         << "b"
                                         << "b";
    QTest::newRow("case counts") << "AbAB"
                                 << "ab"
                                 << "-"
                                 << "AbAB";
    QTest::newRow("replacement holds pattern") << "a/b/c"
                                               << "/"
                                               << "//"
                                               << "a//b//c";
    QTest::newRow("none") << "abc"
                          << "z"
                          << "y"
                          << "abc";
}

void TestUtilities::replaceAll() {
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(QString, replacement);
    QFETCH(QString, expected);
    QCOMPARE(TextUtils::replaceAll(text, pattern, replacement), expected);
}

void TestUtilities::controlsToBlanks() {
    // Each control character becomes one blank, so CRLF gives two and the length is kept.
    QCOMPARE(TextUtils::controlsToBlanks("a\r\nb\tc"), QString("a  b c"));
    QCOMPARE(TextUtils::controlsToBlanks(QString("x") + QChar(0) + QChar(31) + " "),
             QString("x   "));
}

void TestUtilities::foldAccentedLetters_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("sentence") << QString::fromUtf8("Élève à l'école") << "Eleve a l'ecole";
    QTest::newRow("all capitals") << QString::fromUtf8("ÀÁÂÃÄÅÒÓÔÕÖØÈÉÊËÇÌÍÎÏÙÚÛÜÑ")
                                  << "AAAAAAOOOOOOEEEECIIIIUUUUN";
    QTest::newRow("all small") << QString::fromUtf8("àáâãäåòóôõöøèéêëçìíîïùúûüÿñ")
                               << "aaaaaaooooooeeeeciiiiuuuuyn";
    // Ligatures, ß and capital Ý and Ÿ are kept, though small ÿ folds to y.
    QTest::newRow("kept") << QString::fromUtf8("Æ œ ß Ý Ÿ") << QString::fromUtf8("Æ œ ß Ý Ÿ");
}

void TestUtilities::foldAccentedLetters() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(TextUtils::foldAccentedLetters(text), expected);
}

void TestUtilities::fileSizeText_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("expected");
    // Below 1048576 bytes the size is shown in bytes. From there on it is shown in MiB rounded to
    // nearest: 1572864 is 1.5 MiB and shows "2", and 3355443 is about 3.2 MiB and shows "3".
    QTest::newRow("empty") << qint64(0) << "0";
    QTest::newRow("fallback cover") << qint64(2795) << "2795";
    QTest::newRow("just below 1 MiB") << qint64(1048575) << "1048575";
    QTest::newRow("1 MiB") << qint64(1048576) << "1";
    QTest::newRow("1.5 MiB") << qint64(1572864) << "2";
    QTest::newRow("3.2 MiB") << qint64(3355443) << "3";
}

void TestUtilities::fileSizeText() {
    QFETCH(qint64, size);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QFile f(dir.path() + "/f.bin");
    QVERIFY(f.open(QIODevice::WriteOnly));
    // resize gives the file its length without writing any content.
    QVERIFY(f.resize(size));
    f.close();
    f.setPermissions(QFile::ReadOwner); // read-only files have a size too
    QCOMPARE(TextUtils::fileSizeText(f.fileName()).value_or("missing"), expected);
    // A missing file yields no value rather than a zero size.
    QVERIFY(!TextUtils::fileSizeText(dir.path() + "/none").has_value());
}

void TestUtilities::webpDecodesInItsChannelOrder() {
    // 2x2: red, green / blue, white at half transparency.
    const QImage image = ImageConvert::decodeWebp(TestFiles::read(fixture("four_colours.webp")));
    // The fixture is 2x2; comparing with qRgba checks that the decoded channels land in Qt's
    // order.
    QCOMPARE(image.size(), QSize(2, 2));
    QCOMPARE(image.pixel(0, 0), qRgba(255, 0, 0, 255));
    QCOMPARE(image.pixel(1, 0), qRgba(0, 255, 0, 255));
    QCOMPARE(image.pixel(0, 1), qRgba(0, 0, 255, 255));
    QCOMPARE(qAlpha(image.pixel(1, 1)), 128);
    // Bytes that are not WebP give a null image.
    QVERIFY(ImageConvert::decodeWebp("not a picture").isNull());
}

void TestUtilities::webpToPngReplacesTheSource() {
    QTemporaryDir dir;
    const QString source = dir.path() + "/c.webp";
    QVERIFY(QFile::copy(fixture("four_colours.webp"), source));
    QVERIFY(ImageConvert::webpToPng(source, dir.path() + "/c.png"));
    // A successful conversion writes the PNG and deletes the WebP source.
    QVERIFY(!QFile::exists(source));
    QCOMPARE(QImage(dir.path() + "/c.png").pixel(0, 1), qRgba(0, 0, 255, 255));

    QVERIFY(!ImageConvert::webpToPng(dir.path() + "/missing.webp", dir.path() + "/m.png"));
    QVERIFY(!QFile::exists(dir.path() + "/m.png"));
    // The data looks like a WebP container but cannot be decoded, so the call fails, writes no PNG
    // and keeps the source.
    QVERIFY(TestFiles::write(dir.path() + "/bad.webp", "RIFF....WEBPgarbage"));
    QVERIFY(!ImageConvert::webpToPng(dir.path() + "/bad.webp", dir.path() + "/bad.png"));
    QVERIFY(!QFile::exists(dir.path() + "/bad.png"));
    QVERIFY(QFile::exists(dir.path() + "/bad.webp"));
}

void TestUtilities::gifGivesItsFirstFrame() {
    QTemporaryDir dir;
    const QString target = dir.path() + "/c.jpg";
    QVERIFY(ImageConvert::gifToJpeg(fixture("red_then_blue.gif"), target));
    // Unlike the WebP and PNG conversions, the GIF source is left in place.
    QVERIFY(QFile::exists(fixture("red_then_blue.gif")));
    const QImage jpeg(target);
    QCOMPARE(jpeg.size(), QSize(2, 2));
    // The first frame is red; near allows for JPEG error.
    QVERIFY(near(jpeg.pixel(0, 0), Qt::red));
}

void TestUtilities::pngToJpegPutsTransparencyOnWhite() {
    QTemporaryDir dir;
    QImage png(4, 4, QImage::Format_ARGB32);
    // A fully transparent picture shows whether the conversion fills the background white or keeps
    // the raw colour.
    png.fill(Qt::transparent);
    const QString source = dir.path() + "/c.png";
    QVERIFY(png.save(source));
    QVERIFY(ImageConvert::pngToJpeg(source, dir.path() + "/c.jpg"));
    QVERIFY(!QFile::exists(source));
    QVERIFY(near(QImage(dir.path() + "/c.jpg").pixel(1, 1), Qt::white));
    QVERIFY(!ImageConvert::pngToJpeg(dir.path() + "/none.png", dir.path() + "/none.jpg"));
}

void TestUtilities::unreadablePicturesAreDiscardedWithCare() {
    QTemporaryDir dir;
    AppPaths paths(dir.path());
    QImage png(3, 3, QImage::Format_RGB32);
    png.fill(Qt::red);
    QDir().mkpath(dir.path() + "/livres/Jaquettes");
    // PNG data under a .jpg name is loaded by content and returns the 3x3 picture.
    QVERIFY(png.save(dir.path() + "/livres/Jaquettes/png.jpg", "PNG"));
    QVERIFY(TestFiles::write(dir.path() + "/livres/Jaquettes/broken.jpg", "not a picture"));
    QVERIFY(TestFiles::write(dir.path() + "/livres/Jaquettes/No_picture.jpg", "not a picture"));
    QVERIFY(TestFiles::write(dir.path() + "/Photo_Rangement/Etagere.jpg", "not a picture"));
    QVERIFY(TestFiles::write(dir.path() + "/livres/outside.jpg", "not a picture"));

    QCOMPARE(PictureFiles::loadOrDiscard(paths, "livres/Jaquettes", "png.jpg").size(), QSize(3, 3));
    // An unreadable cover in the covers folder is deleted.
    QVERIFY(PictureFiles::loadOrDiscard(paths, "livres/Jaquettes", "broken.jpg").isNull());
    QVERIFY(!QFile::exists(dir.path() + "/livres/Jaquettes/broken.jpg"));
    // The fallback cover is kept even though it cannot be read.
    QVERIFY(PictureFiles::loadOrDiscard(paths, "livres/Jaquettes", "No_picture.jpg").isNull());
    QVERIFY(QFile::exists(dir.path() + "/livres/Jaquettes/No_picture.jpg"));
    // An unreadable file in this other folder is kept.
    QVERIFY(PictureFiles::loadOrDiscard(paths, "Photo_Rangement", "Etagere.jpg").isNull());
    QVERIFY(QFile::exists(dir.path() + "/Photo_Rangement/Etagere.jpg"));
    // A name climbing out of the covers folder loads nothing and deletes nothing.
    QVERIFY(PictureFiles::loadOrDiscard(paths, "livres/Jaquettes", "../outside.jpg").isNull());
    QVERIFY(QFile::exists(dir.path() + "/livres/outside.jpg"));
}

void TestUtilities::folderCopyReplacesAndCreates() {
    QTemporaryDir dir;
    QVERIFY(TestFiles::write(dir.path() + "/saved/livres/Jaquettes/a.jpg", "new"));
    QVERIFY(TestFiles::write(dir.path() + "/saved/livres/Biblio.html", "page"));
    QVERIFY(TestFiles::write(dir.path() + "/app/livres/Jaquettes/a.jpg", "old"));
    QVERIFY(TestFiles::write(dir.path() + "/app/livres/Jaquettes/b.jpg", "kept"));
    FakePrompter prompter;
    // The source has surrounding blanks and trailing slashes and still resolves.
    QVERIFY(FolderCopy::copy(" " + dir.path() + "/saved/livres/ ", dir.path() + "/app/livres/",
                             &prompter));
    // The prompter receives the destination once, without its trailing slash.
    QCOMPARE(prompter.texts(), QStringList{dir.path() + "/app/livres"});
    QCOMPARE(TestFiles::read(dir.path() + "/app/livres/Jaquettes/a.jpg"), QByteArray("new"));
    // A file missing from the source stays, a.jpg is replaced and Biblio.html is created.
    QCOMPARE(TestFiles::read(dir.path() + "/app/livres/Jaquettes/b.jpg"), QByteArray("kept"));
    QCOMPARE(TestFiles::read(dir.path() + "/app/livres/Biblio.html"), QByteArray("page"));
    // A missing source fails; this call passes no prompter.
    QVERIFY(!FolderCopy::copy(dir.path() + "/nothing", dir.path() + "/app/x"));
}

void TestUtilities::zipHoldsTheOneFile() {
    QTemporaryDir dir;
    const QByteArray content = QByteArray(100000, 'b') + "fin";
    QVERIFY(TestFiles::write(dir.path() + "/Test1_25-12-2024_.bib", content));
    const QString archive = dir.path() + "/Test1_25-12-2024_.ZIP";
    for (int round = 0; round < 2; ++round) { // the second replaces the first
        // The error string is filled when packFile fails and is printed with the failed check.
        QString error;
        QVERIFY2(ZipArchive::packFile(archive, dir.path() + "/Test1_25-12-2024_.bib",
                                      "Test1_25-12-2024_.bib", &error),
                 qPrintable(error));
    }
    int code = 0;
    zip_t* z = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &code);
    QVERIFY(z);
    QCOMPARE(zip_get_num_entries(z, 0), zip_int64_t(1));
    QCOMPARE(QString(zip_get_name(z, 0, 0)), QString("Test1_25-12-2024_.bib"));
    zip_file_t* f = zip_fopen_index(z, 0, 0);
    // Ten spare bytes let a longer entry show up as a mismatch instead of being cut off.
    QByteArray back(content.size() + 10, '\0');
    const zip_int64_t n = zip_fread(f, back.data(), back.size());
    zip_fclose(f);
    zip_close(z);
    QCOMPARE(back.left(int(n)), content);
    // No file named after the archive with .part added may remain after packing.
    QVERIFY(!QFile::exists(archive + ".part"));
}

PRETALIS_TEST(TestUtilities)
#include "tst_utilities.moc"
