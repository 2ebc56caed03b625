/*
 * Checks ReferenceLists, which builds the pick lists from the data folder. storagePlaces lists
 * shelf photos, and load reads the genre, type and place lists once Installation::prepare has laid
 * down the folder tree. keywordTable turns the thesaurus into a table of fixed-width words.
 */
#include "core/AppPaths.h"
#include "core/Installation.h"
#include "core/ReferenceLists.h"
#include "core/TextFile.h"
#include "support/Files.h"
#include "support/TestRegistry.h"

#include <QTemporaryDir>
#include <QtTest>

class TestReferenceLists : public QObject {
    Q_OBJECT
private slots:
    void storagePlacesAreThePhotosOnly();
    void folderTreeAndReferenceLists();
    void keywordTableFromTheThesaurus();
};

// Only plain files count, so a sub-folder and a file with the .pretalis-tmp suffix of one still
// being written are left out. A hidden file stays, and with the leading dot it sorts first.
void TestReferenceLists::storagePlacesAreThePhotosOnly() {
    QTemporaryDir root;
    AppPaths paths(root.path());
    const QString places = paths.path(AppPaths::PlacesDir);
    QVERIFY(TestFiles::write(places + "/Etagere 3.jpg"));
    QVERIFY(TestFiles::write(places + "/.Coin lecture.jpg")); // hidden, but the school's own
    QVERIFY(TestFiles::write(places + "/.Bac.jpg.pretalis-tmp.a1B2c3")); // being written
    QVERIFY(QDir().mkpath(places + "/Sous-dossier"));
    QCOMPARE(ReferenceLists::storagePlaces(paths),
             QStringList({".Coin lecture.jpg", "Etagere 3.jpg"}));
}

void TestReferenceLists::folderTreeAndReferenceLists() {
    QTemporaryDir root;
    AppPaths paths(root.path() + "/Pretalis", qEnvironmentVariable("PRETALIS_TEST_TEMPLATE"));
    QVERIFY(TestFiles::write(root.path() + "/Pretalis/genre.txt",
                             "Roman\r\nConte\r\n\r\n")); // edited, own spelling
    // An edited genre.txt is written before prepare, and the genres check below shows prepare
    // keeps it.
    QVERIFY(Installation::prepare(paths).failed.isEmpty());
    for (const QString& folder : AppPaths::folders())
        QVERIFY2(QFileInfo(paths.path(folder)).isDir(), qPrintable(folder));
    QDir().mkpath(paths.path("Photo_Rangement/Sous-dossier"));
    QVERIFY(TestFiles::write(paths.path("Photo_Rangement/Etagere 3.jpg"), "x"));

    QString error;
    const auto lists = ReferenceLists::load(paths, &error);
    QVERIFY2(lists, qPrintable(error));
    QCOMPARE(lists->genres, QStringList({"Roman", "Conte", ""})); // empty last line kept
    QCOMPARE(lists->types, QStringList{"LIVRE"});
    QVERIFY(lists->otherTypes.contains("DVD"));
    // No_place.jpg follows the photos here, and the sub-folder is not listed.
    QCOMPARE(lists->places, QStringList({"Etagere 3.jpg", "No_place.jpg"}));

    // With TYPE.TXT gone, load returns something false and error names the file.
    QFile::remove(paths.path("TYPE.TXT"));
    QVERIFY(!ReferenceLists::load(paths, &error));
    QVERIFY(error.contains("TYPE.TXT"));
}

// keywordTable starts with an empty entry and cuts each word to 20 characters. UN MOT BIEN TROP
// LON is exactly 20, spaces included.
void TestReferenceLists::keywordTableFromTheThesaurus() {
    QTemporaryDir root;
    AppPaths paths(root.path());
    QVERIFY(TestFiles::write(root.path() + "/thesaurus.TXT",
                             "ABEILLE\r\nUN MOT BIEN TROP LONG POUR LA TABLE\r\nZZZZZ\r\n"));
    const QStringList table = ReferenceLists::keywordTable(paths);
    QCOMPARE(table, QStringList({"", "ABEILLE", "UN MOT BIEN TROP LON", "ZZZZZ"}));

    // The installed thesaurus is sorted in code order and ends with the sentinel.
    const QStringList installed =
        TextFile::readLines(qEnvironmentVariable("PRETALIS_TEST_TEMPLATE") + "/Thesaurus.txt");
    QVERIFY(installed.size() > 200);
    QCOMPARE(installed.last(), QString("ZZZZZ"));
    // Order is compared on the Windows-1252 bytes and not as QString, so accented words sort by
    // their single byte values.
    for (int i = 1; i < installed.size(); ++i)
        QVERIFY2(TextFile::encodeCp1252(installed[i - 1]) < TextFile::encodeCp1252(installed[i]),
                 qPrintable(installed[i]));
}

PRETALIS_TEST(TestReferenceLists)
#include "tst_ReferenceLists.moc"
