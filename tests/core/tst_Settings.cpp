/*
 * Checks Settings, which reads and stores the program's options through a ProfileFile.
 * firstStartLines gives the exact file a first start writes. read turns values into fields with
 * two rules for on/off values: inherited switches read an integer, where any non-zero value means
 * on, while added sources also take words such as true, Vrai or oui. open loads or creates the
 * file and refuses one it cannot read, and store writes back only the fields named, keeping the
 * file's encoding.
 */
#include "core/AppPaths.h"
#include "core/Installation.h"
#include "core/ProfileFile.h"
#include "core/ReferenceLists.h"
#include "core/Settings.h"
#include "core/TextFile.h"
#include "support/Files.h"
#include "support/Program.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Writes the INI bytes to a temporary file, loads and reads them, and returns the Settings by
// value after the folder is gone. qFatal stops the whole run when loading fails.
Settings settingsFrom(const QByteArray& ini) {
    QTemporaryDir dir;
    TestFiles::write(dir.path() + "/fichier.ini", ini);
    ProfileFile file(dir.path() + "/fichier.ini");
    if (const Outcome loaded = file.load(); !loaded)
        qFatal("%s", qPrintable(loaded.text()));
    Settings s;
    s.read(file);
    return s;
}
} // namespace

class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void firstStartFileByteForByte();
    void readingRules_data();
    void readingRules();
    void unreadableSwitchesAreNamedAtStart();
    void keysAndSectionsWithoutRegardToCase();
    void colours_data();
    void colours();
    void academyIsCharacters16To18();

    void openRefusesWhatItCannotRead();
};

// Saving firstStartLines must give these bytes exactly: CRLF ends, Windows-1252 section names and
// the mixed true and False spellings of the switches.
void TestSettings::firstStartFileByteForByte() {
    QTemporaryDir dir;
    ProfileFile file(dir.path() + "/fichier.ini");
    file.setLines(Settings::firstStartLines());
    QVERIFY(file.save());
    const QByteArray expected =
        "[Mots de "
        "passe]\r\nMDP_Administrateur=\r\nMDP_Enseignant=\r\n[Animation]\r\nAnimConfig=\r\n"
        "[Coordonnees]\r\nRNE=\r\nNOM_Ecole=\r\nVILLE_Ecole=\r\nMailEcole=\r\nAcademie=\r\n"
        "[Editeur code barres]\r\nNbreColCB=0\r\nEspaceInterCol=0\r\nEspaceInterLigne=0\r\n"
        "[Pr\xEAt]\r\nPretDefautTexte=\r\n[Acc\xE8s Internet IE]\r\nAccesIE=False\r\n"
        "[AmazonPHPbool]\r\nAmazonPHPbool=true\r\n[Amazonbool]\r\nAmazonbool=true\r\n"
        "[ChasseLivrebool]\r\nChasseLivrebool=true\r\n[Rakutenbool]\r\nRakutenbool=true\r\n"
        "[Worldcatbool]\r\nWorldcatbool=true\r\n[Bcdbool]\r\nBcdbool=true\r\n"
        "[mollatbool]\r\nmollatbool=false\r\n[bookbutlerbool]\r\nbookbutlerbool=true\r\n"
        "[bookfinderbool]\r\nbookfinderbool=true\r\n[kleberbool]\r\nkleberbool=true\r\n"
        "[editstatbool]\r\neditstatbool=true\r\n[bnfbool]\r\nbnfbool=False\r\n"
        "[fnacbool]\r\nfnacbool=False\r\n[chapitrebool]\r\nchapitrebool=False\r\n"
        "[dialoguebool]\r\ndialoguebool=true\r\n[pricebool]\r\npricebool=False\r\n"
        "[decitrebool]\r\ndecitrebool=False\r\n[france_loisirsbool]\r\nfrance_loisirsbool=False\r\n"
        "[cinquieme]\r\ncinquieme=0\r\n[ValideBool]\r\nValideBool=False\r\n"
        "[ValideRetourBool]\r\nValideRetourBool=False\r\n[Language]\r\nLanguage=francais.txt\r\n";
    QCOMPARE(TestFiles::read(file.path()), expected);

    // Read back: every word-valued inherited switch gives its default (shared base on,
    // others off), as other installations' files expect.
    QVERIFY(file.load());
    Settings s;
    s.read(file);
    QVERIFY(s.source("Bcdbool"));
    QVERIFY(!s.source("Amazonbool"));
    QVERIFY(!s.source("dialoguebool"));
    QVERIFY(!s.source("mollatbool"));
    QVERIFY(!s.source("bnfbool"));
    QVERIFY(s.source("AmazonPHPbool"));
    QVERIFY(!s.validateAuto && !s.validateReturns);
    // The open catalogues are on without any key, and the transfers have their time-outs.
    QVERIFY(s.source("BnFSRUbool") && s.source("OpenLibrarybool") && s.source("GoogleBooksbool"));
    QCOMPARE(s.sourceAddress("GoogleBooks"), QString("https://www.googleapis.com"));
    QCOMPARE(s.connectSeconds, 10);
    QCOMPARE(s.pageSeconds, 30);
    QCOMPARE(s.fileSeconds, 60);
    QVERIFY(s.googleBooksKey.isEmpty());
    // A [Sources] section overrides an address, the key and the page time-out. A 0 turns one open
    // catalogue off while the others stay on.
    const Settings own = settingsFrom("[OpenLibrarybool]\r\nOpenLibrarybool=0\r\n[Sources]\r\n"
                                      "OpenLibrary=http://127.0.0.1:8080/\r\nCleGoogleBooks=abc\r\n"
                                      "DelaiPage=5\r\n");
    QVERIFY(!own.source("OpenLibrarybool") && own.source("BnFSRUbool"));
    QCOMPARE(own.sourceAddress("OpenLibrary"), QString("http://127.0.0.1:8080/"));
    QCOMPARE(own.googleBooksKey, QString("abc"));
    QCOMPARE(own.pageSeconds, 5);
    QVERIFY(!s.accesIE);
    QCOMPARE(s.language, QString("francais.txt"));
}

// One value is written to four keys to compare the two switch rules with a number. Vrai is not an
// integer, so the inherited switch takes its default, off, while the added source reads it as on.
// 0x1A parses as 26, so both are on and the number is 26. 3a is garbage and gives every default:
// off, on and 0.
void TestSettings::readingRules_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("switchOn"); // Amazonbool, inherited, default off: an integer
    QTest::addColumn<bool>("sourceOn"); // BnFSRUbool, added, default on: the file's words
    QTest::addColumn<int>("number");    // NbreColCB, default 0
    QTest::newRow("word true") << "true" << false << true << 0;
    QTest::newRow("word False") << "False" << false << false << 0;
    QTest::newRow("Vrai") << "Vrai" << false << true << 0;
    QTest::newRow("FAUX") << "FAUX" << false << false << 0;
    QTest::newRow("oui") << "oui" << false << true << 0;
    QTest::newRow("Non") << "Non" << false << false << 0;
    QTest::newRow("one") << "1" << true << true << 1;
    QTest::newRow("zero") << "0" << false << false << 0;
    QTest::newRow("blanks around a word") << " True " << false << true << 0;
    QTest::newRow("minus one") << "-1" << true << true << -1;
    QTest::newRow("hexadecimal") << "0x1A" << true << true << 26;
    QTest::newRow("blanks") << " 3 " << true << true << 3;
    QTest::newRow("garbage") << "3a" << false << true << 0;
    // Fa, the start of False, is no word the rule knows, so the source keeps its default, on.
    QTest::newRow("leading part") << "Fa" << false << true << 0;
    // Too large for the setting: not wrapped round to 1, the default instead (a switch only
    // asks for not 0).
    QTest::newRow("beyond int") << "4294967297" << true << true << 0;
}

void TestSettings::readingRules() {
    QFETCH(QString, value);
    QFETCH(bool, switchOn);
    QFETCH(bool, sourceOn);
    QFETCH(int, number);
    const QByteArray v = value.toLatin1();
    const Settings s = settingsFrom("[Amazonbool]\r\nAmazonbool=" + v + "\r\n[BnFSRUbool]\r\n" +
                                    "BnFSRUbool=" + v + "\r\n[ValideBool]\r\nValideBool=" + v +
                                    "\r\n[Editeur code barres]\r\nNbreColCB=" + v + "\r\n");
    QCOMPARE(s.source("Amazonbool"), switchOn);
    QCOMPARE(s.source("BnFSRUbool"), sourceOn);
    // ValideBool follows the inherited rule, so validateAuto must match the inherited switch.
    QCOMPARE(s.validateAuto, switchOn);
    QCOMPARE(s.labelColumns, number);
}

// Runs the program on export-isbn with --data-dir and reads its error stream. An added source
// whose value fits neither rule is reported with the value and the default applied, yet the
// command still exits with 0.
void TestSettings::unreadableSwitchesAreNamedAtStart() {
    QTemporaryDir root;
    const QString dir = root.path() + "/Pretalis";
    QVERIFY(QDir().mkpath(dir));
    QVERIFY(TestFiles::write(dir + "/fichier.ini", "[BnFSRUbool]\r\nBnFSRUbool=Falsch\r\n"
                                                   "[ValideBool]\r\nValideBool=Vrai\r\n"
                                                   "[ftpbool]\r\nftpbool=2\r\n"));
    const TestProgram::Run r = TestProgram::run({"--data-dir", dir, "export-isbn"});
    QCOMPARE(r.status, 0);
    QVERIFY2(r.err.contains("[BnFSRUbool] BnFSRUbool=Falsch : valeur illisible (True ou False "
                            "attendu), True est appliqu"),
             qPrintable(r.err));
    // Inherited switches keep their rule, without a message.
    QVERIFY(!r.err.contains("ValideBool") && !r.err.contains("ftpbool"));
}

// Sections and keys match whatever their case, and a Windows-1252 section name matches like any
// other.
void TestSettings::keysAndSectionsWithoutRegardToCase() {
    const Settings s = settingsFrom("[CHASSELIVREBOOL]\r\nchasselivrebool=1\r\n[animation]\r\n"
                                    "animconfig=true\r\n[Pr\xEAt]\r\nPretDefautTexte=14 jours\r\n");
    QVERIFY(s.source("ChasseLivreBool"));
    QVERIFY(!s.animation()); // only exactly "TRUE"
    QCOMPARE(settingsFrom("[Animation]\r\nAnimConfig=TRUE\r\n").animation(), true);
    QCOMPARE(s.loanDuration, QString("14 jours"));
    // UTF-8 files written by other tools read as well.
    QCOMPARE(
        settingsFrom(QString::fromUtf8("[Prêt]\nPretDefautTexte=7 jours\n").toUtf8()).loanDuration,
        QString("7 jours"));
}

// readColour takes a cl name in any case, a $ hex value in BBGGRR order, or a decimal integer in
// the same order; anything else, empty included, gives black. Example: 16711680 is 0xFF0000, whose
// top byte is blue, so it reads as QColor(0, 0, 255).
void TestSettings::colours_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("name") << "clGreen" << QColor(0, 128, 0);
    QTest::newRow("any case") << "CLRED" << QColor(255, 0, 0);
    QTest::newRow("BBGGRR") << "$000000FF" << QColor(255, 0, 0);
    QTest::newRow("decimal") << "16711680" << QColor(0, 0, 255);
    QTest::newRow("unknown") << "vert" << QColor(Qt::black);
    QTest::newRow("missing") << "" << QColor(Qt::black);
}

void TestSettings::colours() {
    QFETCH(QString, text);
    QFETCH(QColor, colour);
    QCOMPARE(Settings::readColour(text), colour);
    // colourText must give text that readColour reads back to the same colour, black included.
    QCOMPARE(Settings::readColour(Settings::colourText(colour)), colour);
}

void TestSettings::academyIsCharacters16To18() {
    QCOMPARE(Settings::academyOf("ce.0751234a@ac-paris.fr"), QString("par"));
    QCOMPARE(Settings::academyOf("ce.0123456x@ac-lyon.fr"), QString("lyo"));
    QCOMPARE(Settings::academyOf("abcdefghijklmnopqrstu"), QString("pqr"));
    QCOMPARE(Settings::academyOf("123456789012345"), QString());
}

void TestSettings::openRefusesWhatItCannotRead() {
    QTemporaryDir dir;
    const QString path = dir.path() + "/fichier.ini";
    // A folder of that name: a failure naming the file, nothing written, nothing stored.
    QVERIFY(QDir().mkpath(path));
    Settings s;
    const Outcome opened = s.open(path);
    QVERIFY(!opened);
    QVERIFY(opened.text().contains("fichier.ini"));
    QVERIFY(QFileInfo(path).isDir());
    // store refuses as well after a failed open, and the folder of that name is left as it was.
    s.adminPassword = "x";
    QVERIFY(!s.store({Settings::Field::AdminPassword}));
    QVERIFY(QFileInfo(path).isDir());

    // Missing: made with its first-start values, then read.
    QVERIFY(QDir().rmdir(path));
    Settings fresh;
    QVERIFY(fresh.open(path));
    // The first 17 bytes are the first-start file's opening section line with its CRLF.
    QCOMPARE(TestFiles::read(path).left(17), QByteArray("[Mots de passe]\r\n"));
    QVERIFY(fresh.source("Bcdbool"));

    // A file written as UTF-8 by hand keeps its accents when the program stores into it.
    QVERIFY(TestFiles::write(path, "[Coordonnees]\r\nNOM_Ecole=\xC3\x89"
                                   "COLE DES PR\xC3\x89"
                                   "S\r\n"));
    Settings utf8;
    QVERIFY(utf8.open(path));
    QCOMPARE(utf8.schoolName, QString::fromUtf8("ÉCOLE DES PRÉS"));
    utf8.town = QString::fromUtf8("LES MÂCHES");
    // Only Town is stored. The UTF-8 school name already in the file must come back unchanged, and
    // the new town is written as UTF-8 too.
    QVERIFY(utf8.store({Settings::Field::Town}));
    QVERIFY(TestFiles::read(path).contains("NOM_Ecole=\xC3\x89"
                                           "COLE DES PR\xC3\x89"
                                           "S"));
    QVERIFY(TestFiles::read(path).contains("VILLE_Ecole=LES M\xC3\x82"
                                           "CHES"));
}

PRETALIS_TEST(TestSettings)
#include "tst_Settings.moc"
