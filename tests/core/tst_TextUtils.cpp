/*
 * Tests TextUtils through data-driven cases: searchKey matching typed and stored names that differ
 * in case, accents, ligatures, apostrophes, dashes or blanks; replaceAll, whose cases fix when
 * replacing repeats; controlsToBlanks and csvValue, which keep a value to one line and one cell;
 * linkValue's percent-encoding; foldAccentedLetters' set of letters; and fileSizeText's byte or
 * mebibyte counts.
 */
#include "core/TextUtils.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestTextUtils : public QObject {
    Q_OBJECT
private slots:
    void replaceAll_data();
    void replaceAll();
    void controlsToBlanks();
    void csvValue_data();
    void csvValue();
    void linkValue();
    void foldAccentedLetters_data();
    void foldAccentedLetters();
    void fileSizeText_data();
    void fileSizeText();
    void searchKey_data();
    void searchKey();
};

void TestTextUtils::searchKey_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("case and accent") << QString::fromUtf8("élodie") << QString::fromUtf8("Élodie");
    QTest::newRow("capital accent") << "ECOLE" << QString::fromUtf8("École");
    QTest::newRow("ligature") << "coeur" << QString::fromUtf8("Cœur");
    QTest::newRow("blanks") << "le  petit prince "
                            << "Le Petit Prince";
    QTest::newRow("beyond the 53 pairs") << "sao paulo" << QString::fromUtf8("São Paulo");
    QTest::newRow("cedilla") << "francois" << QString::fromUtf8("FRANÇOIS");
    QTest::newRow("capital ligature") << "COEUR" << QString::fromUtf8("CŒUR");
    QTest::newRow("typographic apostrophe") << "N'Diaye" << QString::fromUtf8("N’DIAYE");
    QTest::newRow("acute accent for an apostrophe") << "N'Diaye" << QString::fromUtf8("N´Diaye");
    QTest::newRow("hyphen and blank") << "Marc Antoine"
                                      << "Marc-Antoine";
    // A hyphen, a blank and a dash with blanks around it all compare equal, so compound names
    // match however they are typed.
    QTest::newRow("dash and hyphen") << "Le-Goff" << QString::fromUtf8("LE – GOFF");
}

void TestTextUtils::searchKey() {
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    // Both sides go through searchKey; the check after it keeps a searchKey that returns one
    // constant for every text from passing.
    QCOMPARE(TextUtils::searchKey(typed), TextUtils::searchKey(stored));
    // Different names stay different.
    QVERIFY(TextUtils::searchKey(typed) != TextUtils::searchKey(stored + "x"));
}

void TestTextUtils::replaceAll_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("expected");
    // A single pass would leave x__y; x_y shows that a replacement shorter than its pattern is
    // applied again until no match remains, which ends because each round shortens the text.
    QTest::newRow("runs of underscores") << "x____y"
                                         << "__"
                                         << "_"
                                         << "x_y";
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
    // An empty pattern replaces nothing and the text comes back as it was.
    QTest::newRow("empty pattern") << "abc"
                                   << ""
                                   << "x"
                                   << "abc";
    // Matches the replacement itself creates are replaced too: aab gives ab, which then gives b.
    QTest::newRow("made by replacement") << "aab"
                                         << "ab"
                                         << "b"
                                         << "b";
    QTest::newRow("case counts") << "AbAB"
                                 << "ab"
                                 << "-"
                                 << "AbAB";
    // The replacement is longer than the pattern, so one pass only: the slashes it puts in are not
    // matched again.
    QTest::newRow("replacement holds pattern") << "a/b/c"
                                               << "/"
                                               << "//"
                                               << "a//b//c";
    // Repeating these need not end: one left-to-right pass.
    QTest::newRow("longer, feeding itself") << "aab"
                                            << "ab"
                                            << "bbaa"
                                            << "abbaa";
    // Equal lengths also get one pass; a second would turn baba into bbaa.
    QTest::newRow("same length") << "abab"
                                 << "ab"
                                 << "ba"
                                 << "baba";
    QTest::newRow("none") << "abc"
                          << "z"
                          << "y"
                          << "abc";
}

void TestTextUtils::replaceAll() {
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(QString, replacement);
    QFETCH(QString, expected);
    QCOMPARE(TextUtils::replaceAll(text, pattern, replacement), expected);
}

// NUL, character 31, ESC, BEL, DEL, CR and LF each become exactly one blank, so the text keeps its
// length and CR LF leaves two blanks.
void TestTextUtils::controlsToBlanks() {
    // Tab stays: it breaks no line, no cell and no terminal.
    QCOMPARE(TextUtils::controlsToBlanks("a\r\nb\tc"), QString("a  b\tc"));
    QCOMPARE(TextUtils::controlsToBlanks(QString("x") + QChar(0) + QChar(31) + " "),
             QString("x   "));
    // Only ESC goes from the escape sequence; its printable rest [2J stays as text, and é, above
    // DEL, is kept.
    QCOMPARE(
        TextUtils::controlsToBlanks(QString("\x1b[2J\a") + QChar(0x7f) + QString::fromUtf8("é")),
        QString::fromUtf8(" [2J  é"));
}

void TestTextUtils::csvValue_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain") << QString::fromUtf8("Le Petit Prince")
                           << QString::fromUtf8("Le Petit Prince");
    QTest::newRow("semicolon") << "Tintin; Milou"
                               << "\"Tintin; Milou\"";
    QTest::newRow("quotes doubled") << "Le \"Grand\" livre"
                                    << "\"Le \"\"Grand\"\" livre\"";
    // Each CR and each LF becomes one blank, so CR LF gives two and the others one each.
    QTest::newRow("line breaks") << "a\r\nb\nc\rd"
                                 << "a  b c d";
    QTest::newRow("both") << "x;\r\n\"y"
                          << "\"x;  \"\"y\"";
    QTest::newRow("NUL and ESC") << QString("a") + QChar(0) + "\x1b"
                                 << "a  ";
    QTest::newRow("apostrophe kept") << "'9782070612758"
                                     << "'9782070612758";
}

void TestTextUtils::csvValue() {
    QFETCH(QString, value);
    QFETCH(QString, written);
    QCOMPARE(TextUtils::csvValue(value), written);
    // Read back by a spreadsheet's rules, the line has one cell per value.
    const QString line = TextUtils::csvLine({"a", value, "b"});
    // csvLine's own joining adds no line break either, so the row stays one line for a
    // spreadsheet.
    QVERIFY(!line.contains('\r') && !line.contains('\n'));
    // csvLine joins the csvValue results with semicolons, with nothing before the first or after
    // the last.
    QCOMPARE(line, "a;" + written + ";b");
}

void TestTextUtils::linkValue() {
    // CR and LF come out as %20, the blank, not as encoded line breaks, so the text cannot reach a
    // new line of the link; the colon is encoded, and the characters named in the second argument,
    // here @, are left as they are.
    QCOMPARE(TextUtils::linkValue("lea@x.fr\r\nBcc: evil@y.fr", "@"),
             QString("lea@x.fr%20%20Bcc%3A%20evil@y.fr"));
    // Without a second argument, non-ASCII letters go as their UTF-8 bytes, each percent-encoded,
    // and & and ? are encoded too.
    QCOMPARE(TextUtils::linkValue(QString::fromUtf8("Été & co?")),
             QString("%C3%89t%C3%A9%20%26%20co%3F"));
}

void TestTextUtils::foldAccentedLetters_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("sentence") << QString::fromUtf8("Élève à l'école") << "Eleve a l'ecole";
    QTest::newRow("all capitals") << QString::fromUtf8("ÀÁÂÃÄÅÒÓÔÕÖØÈÉÊËÇÌÍÎÏÙÚÛÜÑ")
                                  << "AAAAAAOOOOOOEEEECIIIIUUUUN";
    QTest::newRow("all small") << QString::fromUtf8("àáâãäåòóôõöøèéêëçìíîïùúûüÿñ")
                               << "aaaaaaooooooeeeeciiiiuuuuyn";
    // Æ, œ, ß, Ý and Ÿ are outside the folded set and pass through unchanged, although small ÿ
    // above folds to y.
    QTest::newRow("kept") << QString::fromUtf8("Æ œ ß Ý Ÿ") << QString::fromUtf8("Æ œ ß Ý Ÿ");
}

void TestTextUtils::foldAccentedLetters() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(TextUtils::foldAccentedLetters(text), expected);
}

void TestTextUtils::fileSizeText_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << qint64(0) << "0";
    QTest::newRow("fallback cover") << qint64(2795) << "2795";
    // Below 1048576 bytes, one MiB, the size is given in bytes as plain digits, with no unit.
    QTest::newRow("just below 1 MiB") << qint64(1048575) << "1048575";
    QTest::newRow("1 MiB") << qint64(1048576) << "1";
    // 1572864 is exactly 1.5 MiB and gives 2, so halves round up; 3355443, about 3.2 MiB, rounds
    // down to 3.
    QTest::newRow("1.5 MiB") << qint64(1572864) << "2";
    QTest::newRow("3.2 MiB") << qint64(3355443) << "3";
}

void TestTextUtils::fileSizeText() {
    QFETCH(qint64, size);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QFile f(dir.path() + "/f.bin");
    QVERIFY(f.open(QIODevice::WriteOnly));
    QVERIFY(f.resize(size));
    f.close();
    f.setPermissions(QFile::ReadOwner); // read-only files have a size too
    // value_or turns a missing result into missing, which equals no expected text, so the row
    // fails with a readable value.
    QCOMPARE(TextUtils::fileSizeText(f.fileName()).value_or("missing"), expected);
    QVERIFY(!TextUtils::fileSizeText(dir.path() + "/none").has_value());
}

PRETALIS_TEST(TestTextUtils)
#include "tst_TextUtils.moc"
