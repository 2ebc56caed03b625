/*
 * Checks BorrowerPhotos and PictureFiles on a temporary library whose image source is a
 * FakeImageSource. Each case is judged by the files left in Photo_emprunteur, the borrower's
 * NimImage and the texts the prompter recorded. Every test builds its own Photos fixture, which
 * loads the French texts and plugs the fake source into the library. The fake is primed with
 * answer() or answerNothing() before take() runs. Prompter answers are queued before
 * chooseExisting() or chooseAutomatically() uses them in order.
 */
#include "borrowers/BorrowerPhotos.h"
#include "core/TextIds.h"
#include "db/BorrowerStore.h"
#include "support/FakeImageSource.h"
#include "support/Files.h"
#include "support/Pictures.h"
#include "support/TestLibrary.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QImageReader>
#include <QtTest>

class TestBorrowerPhotos : public QObject {
    Q_OBJECT
private slots:
    void captureIsScaledAndNamed_data();
    void captureIsScaledAndNamed();
    void noSourceWritesNothing();
    void photoFoundWhateverItsCase();
    void namesFromDataStayInThePhotoFolder();
    void existingPictureIsCopied();
    void automaticChoice_data();
    void automaticChoice();
    void stockMadeOnceAndDrawnByUs();
};

namespace {
// Fixture for every test here; source is a member, so it is constructed before the constructor
// body hands it to the library.
struct Photos : TestLibrary {
    Photos() {
        library.texts().load(paths.path("Languages/francais.txt"));
        library.setImageSource(source);
    }
    // Inserts a borrower with only the names and INE set and returns the number BorrowerStore
    // gives it, which the tests pass to take() and nimImage().
    qint64 add(const QString& surname, const QString& firstName, const QString& ine = QString()) {
        Borrower b;
        b.EmpNom = surname;
        b.EmpPrenom = firstName;
        b.NumINE = ine;
        return BorrowerStore::insert(db, b);
    }
    QString photo(const QString& name) { return paths.path("Photo_emprunteur/" + name); }
    // find() is dereferenced without a check, so the borrower must still exist.
    QString nimImage(qint64 n) { return BorrowerStore::find(db, n)->NimImage; }
    // Hidden files and .bmp files are listed too, so a left-over bitmap or hidden temporary file
    // makes a comparison fail; the placeholder is removed so only borrower photos remain.
    QStringList photoFiles() {
        QStringList names = QDir(paths.path("Photo_emprunteur"))
                                .entryList({"*.jpg", "*.JPG", "*.bmp"}, QDir::Files | QDir::Hidden);
        names.removeAll("No_picture.jpg");
        return names;
    }
    FakeImageSource source;
};
} // namespace

// Stored pictures are 240 high with the width kept in proportion: 1600x1200 gives 1600*240/1200 =
// 320 wide, 1200x1600 gives 180, a square 240; the webcam row shows a smaller capture is enlarged
// to that height.
void TestBorrowerPhotos::captureIsScaledAndNamed_data() {
    QTest::addColumn<QSize>("taken");
    QTest::addColumn<QSize>("stored");
    QTest::newRow("landscape") << QSize(1600, 1200) << QSize(320, 240);
    QTest::newRow("portrait") << QSize(1200, 1600) << QSize(180, 240);
    QTest::newRow("square") << QSize(1000, 1000) << QSize(240, 240);
    QTest::newRow("small webcam") << QSize(160, 120) << QSize(320, 240);
}

void TestBorrowerPhotos::captureIsScaledAndNamed() {
    QFETCH(QSize, taken);
    QFETCH(QSize, stored);
    Photos t;
    const qint64 n = t.add("DUPONT", "Léa");
    QImage image(taken, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    t.source.answer(image);
    BorrowerPhotos photos(t.library);
    // The names carry stray blanks; the expected file name shows they are trimmed before being
    // joined with "_".
    const std::optional<Picture> shown = photos.take({n, " DUPONT ", "Léa "});
    QVERIFY(shown);
    QCOMPARE(shown->name, QString("DUPONT_Léa.jpg"));
    QCOMPARE(t.prompter.texts(), QStringList{"1scanner"});
    QCOMPARE(t.nimImage(n), QString("DUPONT_Léa.jpg"));
    QCOMPARE(t.photoFiles(), QStringList{"DUPONT_Léa.jpg"}); // and no bitmap left
    QImageReader reader(t.photo("DUPONT_Léa.jpg"));
    // The format is read from the content, so this checks that JPEG data was written and not only
    // a .jpg name.
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    QCOMPARE(reader.read().size(), stored);
}

void TestBorrowerPhotos::noSourceWritesNothing() {
    Photos t;
    const qint64 n = t.add("DUPONT", "Léa");
    BorrowerPhotos photos(t.library);
    // answerNothing() makes the fake return no image with the given code, and each code appears in
    // front of the recorded message.
    t.source.answerNothing(0);
    QVERIFY(!photos.take({n, "DUPONT", "Léa"}));
    t.source.answerNothing(-1);
    QVERIFY(!photos.take({n, "DUPONT", "Léa"}));
    QCOMPARE(t.prompter.texts(), (QStringList{"0pas de scanner", "-1pas de scanner"}));
    // A borrower without a surname has nowhere to file a photo: the source is not even asked.
    QVERIFY(!photos.take({n, "  ", "Léa"}));
    // Only the two calls with a surname reached the source; the blank surname returned before
    // acquiring.
    QCOMPARE(t.source.acquisitions, 2);
    QVERIFY(t.photoFiles().isEmpty());
    QCOMPARE(t.nimImage(n), QString());
}

void TestBorrowerPhotos::photoFoundWhateverItsCase() {
    Photos t;
    const qint64 n = t.add("DUPONT", "Léa");
    // The file on disk differs from the borrower's names in case and in its extension's case, yet
    // photo() finds it and clears missing.
    QVERIFY(TestFiles::write(t.photo("dupont_léa.JPG"), TestPictures::jpeg()));
    bool missing = true;
    const Picture found = PictureFiles::photo(t.paths, "DUPONT", "Léa", &missing);
    QVERIFY(!missing);
    QCOMPARE(found.name, QString("dupont_léa.JPG"));
    // A new photo replaces that file rather than making a second spelling.
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::red);
    t.source.answer(image);
    QVERIFY(BorrowerPhotos(t.library).take({n, "DUPONT", "Léa"}));
    QCOMPARE(t.photoFiles(), QStringList{"dupont_léa.JPG"});
    // The 400x300 capture follows the 240-high rule and the file keeps its lower-case spelling.
    QCOMPARE(QImage(t.photo("dupont_léa.JPG")).size(), QSize(320, 240));
    // Nobody's photo is the placeholder, and a borrower without one shows it.
    PictureFiles::photo(t.paths, "ROBERT", "Max", &missing);
    QVERIFY(missing);
    QCOMPARE(PictureFiles::photoName("No", "picture"), QString());
    QCOMPARE(PictureFiles::photo(t.paths, "No", "picture").name, QString("No_picture.jpg"));
}

void TestBorrowerPhotos::namesFromDataStayInThePhotoFolder() {
    Photos t;
    const qint64 n = t.add("../x", "y/z");
    // Each "/" becomes "_", so "../x" and "y/z" join into one plain file name; the two checks
    // below look for the paths an unreplaced "/" would have made.
    QCOMPARE(PictureFiles::photoName("../x", "y/z"), QString(".._x_y_z.jpg"));
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::blue);
    t.source.answer(image);
    QVERIFY(BorrowerPhotos(t.library).take({n, "../x", "y/z"}));
    QCOMPARE(t.photoFiles(), QStringList{".._x_y_z.jpg"});
    QVERIFY(!QFile::exists(t.paths.path("x_y_z.jpg")));
    QVERIFY(!QFile::exists(t.paths.path("Photo_emprunteur/../x_y/z.jpg")));
}

void TestBorrowerPhotos::existingPictureIsCopied() {
    Photos t;
    const qint64 n = t.add("DUPONT", "Léa");
    const QString picture = t.paths.path("souvenir.jpg");
    QVERIFY(TestFiles::write(picture, TestPictures::jpeg(50)));
    BorrowerPhotos photos(t.library);
    // Cancelled, then a file that is not there.
    t.prompter.answer(QVariant());
    QVERIFY(!photos.chooseExisting({n, "DUPONT", "Léa"}));
    t.prompter.answer(t.paths.path("absent.jpg"));
    QVERIFY(!photos.chooseExisting({n, "DUPONT", "Léa"}));
    QCOMPARE(t.prompter.texts().last(), t.library.texts().a(A48));
    t.prompter.answer(picture);
    const std::optional<Picture> shown = photos.chooseExisting({n, "DUPONT", "Léa"});
    QVERIFY(shown);
    // The chosen file is copied byte for byte, not re-encoded as a capture is.
    QCOMPARE(TestFiles::read(t.photo("DUPONT_Léa.jpg")), TestPictures::jpeg(50));
    QCOMPARE(t.nimImage(n), QString()); // the copy leaves NimImage alone
}

void TestBorrowerPhotos::automaticChoice_data() {
    // A true first answer keeps new borrowers only; false leads to a second question where true
    // confirms all and false cancels. leroyCard is not read when nothing is given.
    QTest::addColumn<int>("importMode");
    QTest::addColumn<QVariantList>("answers");
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<int>("leroyCard"); // the stock picture Leroy drew
    const QStringList everyone = {"LEROY_Max.jpg", "MARTIN_Zoé.jpg"};
    // Leroy is new ("0"), Martin is not, Dupont already has a photo. Every borrower concerned
    // draws, in table order, from 7, 9, 11.
    QTest::newRow("new only, update mode")
        << 2 << QVariantList{true} << QStringList{"LEROY_Max.jpg"} << 7;
    // With import mode 0 every borrower counts as new, so all three draw in table order: the one
    // with a photo takes 7 yet keeps its file, the new one gets 9, the last 11.
    QTest::newRow("new only, numbers go on: everyone is new")
        << 0 << QVariantList{true} << everyone << 9;
    QTest::newRow("all, confirmed") << 2 << QVariantList{false, true} << everyone << 9;
    QTest::newRow("all, cancelled") << 2 << QVariantList{false, false} << QStringList{} << 0;
}

void TestBorrowerPhotos::automaticChoice() {
    QFETCH(int, importMode);
    QFETCH(QVariantList, answers);
    QFETCH(QStringList, given);
    QFETCH(int, leroyCard);
    Photos t;
    t.library.setPupilImportMode(importMode);
    t.add("Dupont", "Léa");
    // The expected LEROY_Max.jpg comes from these blank-padded, lower-case names.
    t.add(" leroy ", " Max", "0");
    t.add("MARTIN", "Zoé");
    const QByteArray own = TestPictures::jpeg(20);
    QVERIFY(TestFiles::write(t.photo("DUPONT_Léa.jpg"), own));
    // A stock picture the school deleted leaves its borrower without a photo.
    BorrowerPhotos photos(t.library);
    QVERIFY(BorrowerPhotos::makeStockPictures(t.paths));
    QVERIFY(QFile::remove(t.paths.path("Cartes/Carte (13).jpg")));
    QList<int> draws = {7, 9, 11};
    // The injected draw is called with the stock size and returns the next queued number;
    // capturing draws by reference lets the later refill take effect.
    photos.setDraw([&draws](int count) {
        Q_ASSERT(count == BorrowerPhotos::StockCount);
        return draws.takeFirst();
    });
    for (const QVariant& a : answers)
        t.prompter.answer(a);
    photos.chooseAutomatically();

    QStringList expected = given;
    expected << "DUPONT_Léa.jpg";
    expected.sort();
    QStringList files = t.photoFiles();
    files.sort();
    QCOMPARE(files, expected);
    // The existing photo stays as it was in every row, even when its borrower drew a number.
    QCOMPARE(TestFiles::read(t.photo("DUPONT_Léa.jpg")), own);
    const Texts& x = t.library.texts();
    const QStringList shown = t.prompter.texts();
    // B36 comes first in every row; A28 ends a run that gave pictures and A27 a cancelled one.
    QCOMPARE(shown.first(), x.b(B36));
    if (given.isEmpty()) {
        QCOMPARE(shown.last(), x.a(A27));
        return;
    }
    QCOMPARE(shown.last(), x.a(A28));
    QCOMPARE(TestFiles::read(t.photo("LEROY_Max.jpg")),
             TestFiles::read(t.paths.path(QString("Cartes/Carte (%1).jpg").arg(leroyCard))));
    if (given.contains("MARTIN_Zoé.jpg"))
        QCOMPARE(TestFiles::read(t.photo("MARTIN_Zoé.jpg")),
                 TestFiles::read(t.paths.path("Cartes/Carte (11).jpg")));

    // Drawing the one deleted picture gives nothing.
    QVERIFY(QFile::remove(t.photo("LEROY_Max.jpg")));
    // Every borrower who could draw gets the deleted card 13, so nothing is copied and the count
    // given is 0.
    draws = {13, 13, 13};
    QCOMPARE(photos.giveStockPictures(false), 0);
    QVERIFY(!QFile::exists(t.photo("LEROY_Max.jpg")));
}

void TestBorrowerPhotos::stockMadeOnceAndDrawnByUs() {
    Photos t;
    // The test expects StockCount pictures from Carte (1) to Carte (500), each 180x240.
    QVERIFY(BorrowerPhotos::makeStockPictures(t.paths));
    const QStringList made = QDir(t.paths.path("Cartes")).entryList({"Carte (*).jpg"}, QDir::Files);
    QCOMPARE(made.size(), BorrowerPhotos::StockCount);
    QVERIFY(made.contains("Carte (1).jpg") && made.contains("Carte (500).jpg"));
    QCOMPARE(QImage(t.paths.path("Cartes/Carte (250).jpg")).size(), QSize(180, 240));
    // The same number, the same picture; two numbers, two pictures.
    QCOMPARE(BorrowerPhotos::stockPicture(3), BorrowerPhotos::stockPicture(3));
    QVERIFY(BorrowerPhotos::stockPicture(3) != BorrowerPhotos::stockPicture(4));
    // A picture deleted afterwards is not made again.
    QVERIFY(QFile::remove(t.paths.path("Cartes/Carte (2).jpg")));
    QVERIFY(BorrowerPhotos::makeStockPictures(t.paths));
    QVERIFY(!QFile::exists(t.paths.path("Cartes/Carte (2).jpg")));
}

PRETALIS_TEST(TestBorrowerPhotos)
#include "tst_BorrowerPhotos.moc"
