#include "core/AppPaths.h"
#include "support/Files.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestAppPaths : public QObject {
    Q_OBJECT
private slots:
    void pathsFindExistingFilesWithoutRegardToCase();
    void pathsKeepCanonicalSpellingOfMissingNames();
    void dataFolderChoice();
    void safeFileNames_data();
    void safeFileNames();
    void removeOnlyRegularFilesInsideTheirFolder();
};

void TestAppPaths::pathsFindExistingFilesWithoutRegardToCase() {
    QTemporaryDir dir;
    AppPaths paths(dir.path());
    QVERIFY(TestFiles::write(dir.path() + "/livres/jaquettes/X.JPG"));
    QCOMPARE(paths.path("livres\\Jaquettes\\X.jpg"), dir.path() + "/livres/jaquettes/X.JPG");
    QCOMPARE(paths.path("LIVRES/JAQUETTES/x.jpg"), dir.path() + "/livres/jaquettes/X.JPG");
    // A file added after a first miss in the same folder is found too.
    QCOMPARE(paths.path("livres/Jaquettes/Y.jpg"), dir.path() + "/livres/jaquettes/Y.jpg");
    QVERIFY(TestFiles::write(dir.path() + "/livres/jaquettes/y.JPG"));
    QCOMPARE(paths.path("livres/Jaquettes/Y.jpg"), dir.path() + "/livres/jaquettes/y.JPG");
}

void TestAppPaths::pathsKeepCanonicalSpellingOfMissingNames() {
    QTemporaryDir dir;
    AppPaths paths(dir.path() + "/Pretalis");
    QCOMPARE(paths.database(), dir.path() + "/Pretalis/Test1.bib");
    QCOMPARE(paths.path(AppPaths::CoversDir), dir.path() + "/Pretalis/livres/Jaquettes");
    QCOMPARE(paths.driveRoot(), dir.path());
    QCOMPARE(paths.dailyBackupsDir(), dir.path() + "/Sauvegardes_journalieres");
    QCOMPARE(paths.coverBankDir(), dir.path() + "/Banque_images");
}

void TestAppPaths::dataFolderChoice() {
    const QByteArray saved = qgetenv("PRETALIS_HOME");
    qputenv("PRETALIS_HOME", "/tmp/ecole-home");
    QCOMPARE(AppPaths::resolveDataDir("/tmp/choisi/"), QString("/tmp/choisi"));
    QCOMPARE(AppPaths::resolveDataDir(QString()), QString("/tmp/ecole-home"));
    qunsetenv("PRETALIS_HOME");
    QCOMPARE(AppPaths::resolveDataDir(QString()), QDir::homePath() + "/Pretalis");
    if (!saved.isEmpty())
        qputenv("PRETALIS_HOME", saved);
}

void TestAppPaths::safeFileNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("safe");
    QTest::newRow("cover") << "9782070612758.jpg" << true;
    QTest::newRow("accents and blanks") << "Élève Dupont.jpg" << true;
    QTest::newRow("dots inside") << "a..b.jpg" << true;
    QTest::newRow("parent") << "../x" << false;
    QTest::newRow("dot dot") << ".." << false;
    QTest::newRow("dot") << "." << false;
    QTest::newRow("slash") << "a/b" << false;
    QTest::newRow("backslash") << "a\\b" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("newline") << "a\nb" << false;
    QTest::newRow("tab") << "a\tb" << false;
    QTest::newRow("nul") << QString("a") + QChar(0) + "b" << false;
    QTest::newRow("delete") << QString("a") + QChar(0x7f) << false;
}

void TestAppPaths::safeFileNames() {
    QFETCH(QString, name);
    QFETCH(bool, safe);
    QCOMPARE(AppPaths::isSafeFileName(name), safe);
}

void TestAppPaths::removeOnlyRegularFilesInsideTheirFolder() {
    QTemporaryDir dir;
    AppPaths paths(dir.path() + "/Pretalis");
    const QString covers = paths.path(AppPaths::CoversDir);
    QVERIFY(TestFiles::write(covers + "/A.jpg"));
    QVERIFY(TestFiles::write(covers + "/No_picture.jpg"));
    QVERIFY(TestFiles::write(dir.path() + "/Pretalis/livres/secret.txt"));
    QDir().mkpath(covers + "/sub");

    QVERIFY(!paths.removeFileIn(covers, "../secret.txt"));
    QVERIFY(QFile::exists(dir.path() + "/Pretalis/livres/secret.txt"));
    QVERIFY(!paths.removeFileIn(covers, "sub"));
    QVERIFY(QFileInfo(covers + "/sub").isDir());
    QVERIFY(!paths.removeFileIn(covers, "no_picture.JPG"));
    QVERIFY(QFile::exists(covers + "/No_picture.jpg"));
    QVERIFY(paths.removeFileIn(covers, "a.JPG"));
    QVERIFY(!QFile::exists(covers + "/A.jpg"));
}

PRETALIS_TEST(TestAppPaths)
#include "tst_AppPaths.moc"
