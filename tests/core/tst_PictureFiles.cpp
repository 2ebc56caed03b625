/*
 * Checks that PictureFiles::loadOrDiscard returns the decoded picture when it can. When it cannot,
 * it returns a null image and deletes the file only when it is an ordinary picture inside the
 * covers folder.
 */
#include "core/AppPaths.h"
#include "core/PictureFiles.h"
#include "support/Files.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

class TestPictureFiles : public QObject {
    Q_OBJECT
private slots:
    void unreadablePicturesAreDiscardedWithCare();
};

void TestPictureFiles::unreadablePicturesAreDiscardedWithCare() {
    QTemporaryDir dir;
    AppPaths paths(dir.path());
    QImage png(3, 3, QImage::Format_RGB32);
    png.fill(Qt::red);
    QDir().mkpath(dir.path() + "/livres/Jaquettes");
    // A PNG saved under a .jpg name still loads, so the format comes from the content and not the
    // extension.
    QVERIFY(png.save(dir.path() + "/livres/Jaquettes/png.jpg", "PNG"));
    QVERIFY(TestFiles::write(dir.path() + "/livres/Jaquettes/broken.jpg", "not a picture"));
    QVERIFY(TestFiles::write(dir.path() + "/livres/Jaquettes/No_picture.jpg", "not a picture"));
    QVERIFY(TestFiles::write(dir.path() + "/Photo_Rangement/Etagere.jpg", "not a picture"));
    QVERIFY(TestFiles::write(dir.path() + "/livres/outside.jpg", "not a picture"));

    QCOMPARE(PictureFiles::loadOrDiscard(paths, "livres/Jaquettes", "png.jpg").size(), QSize(3, 3));
    QVERIFY(PictureFiles::loadOrDiscard(paths, "livres/Jaquettes", "broken.jpg").isNull());
    QVERIFY(!QFile::exists(dir.path() + "/livres/Jaquettes/broken.jpg"));
    // No_picture.jpg survives although unreadable, and so does an unreadable file in
    // Photo_Rangement.
    QVERIFY(PictureFiles::loadOrDiscard(paths, "livres/Jaquettes", "No_picture.jpg").isNull());
    QVERIFY(QFile::exists(dir.path() + "/livres/Jaquettes/No_picture.jpg"));
    QVERIFY(PictureFiles::loadOrDiscard(paths, "Photo_Rangement", "Etagere.jpg").isNull());
    QVERIFY(QFile::exists(dir.path() + "/Photo_Rangement/Etagere.jpg"));
    // A name climbing out of the folder with ../ gets a null image, and the file outside is left
    // alone.
    QVERIFY(PictureFiles::loadOrDiscard(paths, "livres/Jaquettes", "../outside.jpg").isNull());
    QVERIFY(QFile::exists(dir.path() + "/livres/outside.jpg"));
}

PRETALIS_TEST(TestPictureFiles)
#include "tst_PictureFiles.moc"
