/*
 * Tests the core helpers. AppPaths matches names to files on disk without regard to case, keeps
 * its own spelling for missing names, and chooses the data folder from an argument, an environment
 * variable or the home folder. It also judges file-name safety and guards deletion. TextFile
 * writes cp1252 with CRLF and reads UTF-8, with or without a BOM, falling back to cp1252.
 * Installation::prepare copies only the template files the data folder lacks. The _data slots feed
 * rows to the slot of the same name.
 */
#include "core/AppPaths.h"
#include "core/Installation.h"
#include "core/TextFile.h"

#include "support/Files.h"
#include "support/TestRegistry.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <QtTest>

namespace {} // namespace

class TestCore : public QObject {
    Q_OBJECT
private slots:
    void pathsFindExistingFilesWithoutRegardToCase();
    void pathsKeepCanonicalSpellingOfMissingNames();
    void dataFolderChoice();
    void safeFileNames_data();
    void safeFileNames();
    void removeOnlyRegularFilesInsideTheirFolder();

    void cp1252RoundTripWithCrLf();
    void readsUtf8WithAndWithoutBomElseCp1252_data();
    void readsUtf8WithAndWithoutBomElseCp1252();
    void unmappableCharacters();
    void readLinesDropsOneTrailingCr();

    void templateCopyAddsOnlyMissingFiles();
};

void TestCore::pathsFindExistingFilesWithoutRegardToCase() {
    QTemporaryDir dir;
    AppPaths paths(dir.path());
    QVERIFY(TestFiles::write(dir.path() + "/livres/jaquettes/X.JPG"));
    // When the file exists, the result takes its spelling on disk, whatever separators or letter
    // case were asked for.
    QCOMPARE(paths.path("livres\\Jaquettes\\X.jpg"), dir.path() + "/livres/jaquettes/X.JPG");
    QCOMPARE(paths.path("LIVRES/JAQUETTES/x.jpg"), dir.path() + "/livres/jaquettes/X.JPG");
    // A file added after a first miss in the same folder is found too.
    QCOMPARE(paths.path("livres/Jaquettes/Y.jpg"), dir.path() + "/livres/jaquettes/Y.jpg");
    QVERIFY(TestFiles::write(dir.path() + "/livres/jaquettes/y.JPG"));
    // The same request now returns the disk spelling y.JPG, so the earlier miss is not kept.
    QCOMPARE(paths.path("livres/Jaquettes/Y.jpg"), dir.path() + "/livres/jaquettes/y.JPG");
}

void TestCore::pathsKeepCanonicalSpellingOfMissingNames() {
    QTemporaryDir dir;
    // Nothing exists under this root, so every name keeps its canonical spelling. The backup and
    // cover-bank folders sit beside the data folder, in the folder driveRoot reports.
    AppPaths paths(dir.path() + "/Pretalis");
    QCOMPARE(paths.database(), dir.path() + "/Pretalis/Test1.bib");
    QCOMPARE(paths.path(AppPaths::CoversDir), dir.path() + "/Pretalis/livres/Jaquettes");
    QCOMPARE(paths.driveRoot(), dir.path());
    QCOMPARE(paths.dailyBackupsDir(), dir.path() + "/Sauvegardes_journalieres");
    QCOMPARE(paths.coverBankDir(), dir.path() + "/Banque_images");
}

void TestCore::dataFolderChoice() {
    const QByteArray saved = qgetenv("PRETALIS_HOME");
    qputenv("PRETALIS_HOME", "/tmp/ecole-home");
    // An explicit folder wins over the environment variable and loses its trailing slash.
    QCOMPARE(AppPaths::resolveDataDir("/tmp/choisi/"), QString("/tmp/choisi"));
    QCOMPARE(AppPaths::resolveDataDir(QString()), QString("/tmp/ecole-home"));
    qunsetenv("PRETALIS_HOME");
    // With neither an argument nor the variable, the data folder is a fixed name under the home
    // folder.
    QCOMPARE(AppPaths::resolveDataDir(QString()), QDir::homePath() + "/Pretalis");
    // Putting the saved value back keeps the environment as other tests found it.
    if (!saved.isEmpty())
        qputenv("PRETALIS_HOME", saved);
}

// Accents, blanks and inner double dots are allowed. A name is refused when it is empty, is . or
// .., holds either slash, or holds a control character such as tab, newline, NUL or DEL.
void TestCore::safeFileNames_data() {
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

void TestCore::safeFileNames() {
    QFETCH(QString, name);
    QFETCH(bool, safe);
    QCOMPARE(AppPaths::isSafeFileName(name), safe);
}

void TestCore::removeOnlyRegularFilesInsideTheirFolder() {
    QTemporaryDir dir;
    AppPaths paths(dir.path() + "/Pretalis");
    const QString covers = paths.path(AppPaths::CoversDir);
    QVERIFY(TestFiles::write(covers + "/A.jpg"));
    QVERIFY(TestFiles::write(covers + "/No_picture.jpg"));
    QVERIFY(TestFiles::write(dir.path() + "/Pretalis/livres/secret.txt"));
    QDir().mkpath(covers + "/sub");

    // A name that climbs out of the folder is refused, and the file it points at survives.
    QVERIFY(!paths.removeFileIn(covers, "../secret.txt"));
    QVERIFY(QFile::exists(dir.path() + "/Pretalis/livres/secret.txt"));
    QVERIFY(!paths.removeFileIn(covers, "sub"));
    QVERIFY(QFileInfo(covers + "/sub").isDir());
    // This name matches an existing file without regard to case, just as a.JPG below does, yet it
    // is refused, so the refusal rests on the name itself.
    QVERIFY(!paths.removeFileIn(covers, "no_picture.JPG"));
    QVERIFY(QFile::exists(covers + "/No_picture.jpg"));
    QVERIFY(paths.removeFileIn(covers, "a.JPG"));
    QVERIFY(!QFile::exists(covers + "/A.jpg"));
}

void TestCore::cp1252RoundTripWithCrLf() {
    QTemporaryDir dir;
    const QString path = dir.path() + "/t.txt";
    const QString text = QString::fromUtf8("é€œ’");
    QVERIFY(TextFile::writeLines(path, {text, "L'école"}));
    const QByteArray bytes = TestFiles::read(path);
    // Each of the four characters becomes one byte, and every line, the last included, ends with
    // CRLF.
    QCOMPARE(bytes, QByteArray("\xE9\x80\x9C\x92\r\nL'\xE9"
                               "cole\r\n"));
    QCOMPARE(TextFile::readLines(path), QStringList({text, QString::fromUtf8("L'école")}));
}

void TestCore::readsUtf8WithAndWithoutBomElseCp1252_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    const QString word = QString::fromUtf8("Élève €");
    QTest::newRow("utf8 bom") << QByteArray("\xEF\xBB\xBF") + word.toUtf8() << word;
    QTest::newRow("utf8") << word.toUtf8() << word;
    // The same word as single cp1252 bytes, which are not valid UTF-8, must decode to the same
    // text as the UTF-8 rows.
    QTest::newRow("cp1252") << QByteArray("\xC9l\xE8ve \x80") << word;
    QTest::newRow("ascii") << QByteArray("abc") << QString("abc");
}

void TestCore::readsUtf8WithAndWithoutBomElseCp1252() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QCOMPARE(TextFile::decode(bytes), expected);
}

void TestCore::unmappableCharacters() {
    const QString text = QString::fromUtf8("a\u4E2Db");
    // A character outside cp1252 becomes ? by default, or a decimal entity with HtmlEntity: U+4E2D
    // is 20013.
    QCOMPARE(TextFile::encodeCp1252(text), QByteArray("a?b"));
    QCOMPARE(TextFile::encodeCp1252(text, TextFile::Unmappable::HtmlEntity),
             QByteArray("a&#20013;b"));
}

void TestCore::readLinesDropsOneTrailingCr() {
    QTemporaryDir dir;
    const QString path = dir.path() + "/l.txt";
    QVERIFY(TestFiles::write(path, "A\r\n\r\nB\r\r\nC"));
    // Lines split at LF and lose a single CR each, so "B\r\r\n" keeps one CR; a last line without
    // a terminator is still returned.
    QCOMPARE(TextFile::readLines(path), QStringList({"A", "", "B\r", "C"}));
    QVERIFY(TestFiles::write(path, "A\r\nB\r\n\r\n"));
    // The final terminator adds no empty line, but the blank line before it does.
    QCOMPARE(TextFile::readLines(path), QStringList({"A", "B", ""}));
    // ok starts true so that the false checked below can only come from readLines.
    bool ok = true;
    QVERIFY(TextFile::readLines(dir.path() + "/missing.txt", &ok).isEmpty());
    QVERIFY(!ok);
}

void TestCore::templateCopyAddsOnlyMissingFiles() {
    QTemporaryDir tmpl;
    QVERIFY(TestFiles::write(tmpl.path() + "/GENRE.txt", "Roman\r\n"));
    QVERIFY(TestFiles::write(tmpl.path() + "/Reserve/No_picture.jpg", "jpeg"));
    QVERIFY(TestFiles::write(tmpl.path() + "/Languages/francais.txt", "Fichier\r\n"));
    QTemporaryDir root;
    // The second argument is the template folder that prepare copies from.
    AppPaths paths(root.path() + "/Pretalis", tmpl.path());
    QVERIFY(
        TestFiles::write(root.path() + "/Pretalis/genre.TXT", "Mes genres\r\n")); // other spelling
    QVERIFY(TestFiles::write(root.path() + "/Pretalis/Languages/francais.txt",
                             "Modifié\r\n")); // edited by user

    const Installation::Result first = Installation::prepare(paths);
    // Of the three template files only Reserve/No_picture.jpg is missing: GENRE.txt exists as
    // genre.TXT, and francais.txt exists with the user's text.
    QCOMPARE(first.copied, 1);
    QVERIFY(first.failed.isEmpty());
    QCOMPARE(TestFiles::read(root.path() + "/Pretalis/Reserve/No_picture.jpg"), QByteArray("jpeg"));
    QCOMPARE(TestFiles::read(root.path() + "/Pretalis/genre.TXT"), QByteArray("Mes genres\r\n"));
    // The case-insensitive match kept prepare from adding a second spelling beside the user's
    // file.
    QVERIFY(!QFile::exists(root.path() + "/Pretalis/GENRE.txt"));
    QCOMPARE(TestFiles::read(root.path() + "/Pretalis/Languages/francais.txt"),
             QByteArray("Modifié\r\n"));
    // A second run finds every template file present and copies nothing.
    QCOMPARE(Installation::prepare(paths).copied, 0);
}

PRETALIS_TEST(TestCore)
#include "tst_core.moc"
