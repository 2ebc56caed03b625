/*
 * Feeds byte arrays to PupilFile::pupils and PupilFile::textFile and checks the Read each returns:
 * ok and error, the column names, the pupils and the unnamed lines passed over. The cases cover an
 * administration export in several encodings, separators, line endings and quoting. Columns are
 * found by name wherever they stand. Values are trimmed, cleaned of control characters and cut to
 * 20 characters, with surnames upper-cased. Some files are refused. A separate set checks that a
 * stray or unclosed quote spoils only its own line, comparing pupils and their line numbers with a
 * clean copy of the same file.
 */
#include "borrowers/PupilFile.h"
#include "core/TextFile.h"
#include "support/TestRegistry.h"

#include <QtTest>

class TestPupilFile : public QObject {
    Q_OBJECT
private slots:
    void ondeExportInEveryShape_data();
    void ondeExportInEveryShape();
    void readingCases_data();
    void readingCases();
    void strayQuoteSpoilsNoOtherLine_data();
    void strayQuoteSpoilsNoOtherLine();
    void textFiles_data();
    void textFiles();
};

namespace {
// The administration's column line: 22 columns, " Cycle" with its blank, the class 17th.
const QStringList OndeColumns = {"Nom élève",
                                 "Nom d'usage élève",
                                 "Prénom élève",
                                 "Prénom 2",
                                 "Prénom 3",
                                 "Date naissance",
                                 "Sexe",
                                 "Adresse",
                                 "CP",
                                 "Commune",
                                 "Pays",
                                 "Niveau",
                                 "Régime",
                                 "Date inscription",
                                 "Date sortie",
                                 " Cycle",
                                 "Libellé classe",
                                 "Enseignant",
                                 "Nom resp. légal",
                                 "Tél. resp.",
                                 "Courriel",
                                 "Observations"};

// Only these four values change between pupils; the rows bring accents, an apostrophe, a hyphen, a
// space in a surname, a class over 20 characters and a ";" inside an address.
struct Row {
    QString surname, firstName, classe, address;
};
const QList<Row> Rows = {
    {"Dupré", "Léa", "CM2 A", "3 rue des Écoles"},
    {"François", "Marc-Antoine", "CE1", "1 place Verte"},
    {"N'DIAYE", "Aïssatou", "CP", "5 allée des Pins; bât. B"},
    {"Martin", "Noël", "Classe de moyenne section bilingue", "2 rue Haute"},
    {"Garçon", "Inès", "GS", "8 rue Basse"},
    {"Le Goff", "Zoé", "CM1", "9 quai Ouest"},
};

// The export written with `separator`, every value quoted when `quoted`.
QString export_(QChar separator, bool quoted) {
    // Quoting wraps the value without doubling inner quotes, which is enough because no value here
    // contains one.
    const auto field = [&](const QString& v) { return quoted ? QString("\"%1\"").arg(v) : v; };
    QStringList lines;
    QStringList head;
    for (const QString& c : OndeColumns)
        head << field(c);
    lines << head.join(separator);
    for (const Row& r : Rows) {
        QStringList values;
        // Every line carries all 22 fields, empty except surname (0), first name (2), birth date
        // (5), address (7) and class (16, the 17th column).
        for (int i = 0; i < OndeColumns.size(); ++i)
            values << "";
        values[0] = r.surname;
        values[2] = r.firstName;
        values[5] = "01/02/2015";
        values[7] = r.address;
        values[16] = r.classe;
        QStringList out;
        for (const QString& v : values)
            out << field(v);
        lines << out.join(separator);
    }
    return lines.join("\r\n") + "\r\n";
}
} // namespace

void TestPupilFile::ondeExportInEveryShape_data() {
    QTest::addColumn<QByteArray>("bytes");
    // The address with a ";" is only safe quoted, so the plain shapes drop it.
    QString plain = export_(';', false);
    // Removing that ";" keeps every plain line at 22 fields.
    plain.replace("; bât. B", " bât. B");
    QTest::newRow("Windows-1252, CR LF") << TextFile::encodeCp1252(plain);
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xef\xbb\xbf") + plain.toUtf8();
    QString commas = export_(',', false);
    commas.replace("; bât. B", " bât. B");
    // The comma shape also switches to bare LF line ends and is UTF-8 without a BOM.
    QTest::newRow("comma separated, LF") << commas.replace("\r\n", "\n").toUtf8();
    QTest::newRow("quoted, a ';' in an address") << export_(';', true).toUtf8();
}

void TestPupilFile::ondeExportInEveryShape() {
    QFETCH(QByteArray, bytes);
    const PupilFile::Read r = PupilFile::pupils(bytes);
    QVERIFY(r.ok);
    // All four shapes must give the same 22 columns and 6 pupils; surnames are upper-cased with
    // their accents and inner space kept, first names keep their case.
    QCOMPARE(r.columns.size(), 22);
    QCOMPARE(r.pupils.size(), 6);
    QCOMPARE(r.pupils[0].surname, QString("DUPRÉ"));
    QCOMPARE(r.pupils[0].firstName, QString("Léa"));
    QCOMPARE(r.pupils[0].classe, QString("CM2 A"));
    QCOMPARE(r.pupils[1].firstName, QString("Marc-Antoine"));
    QCOMPARE(r.pupils[2].surname, QString("N'DIAYE"));
    QCOMPARE(r.pupils[2].firstName, QString("Aïssatou"));
    QCOMPARE(r.pupils[3].classe, QString("Classe de moyenne se")); // cut to 20
    QCOMPARE(r.pupils[4].surname, QString("GARÇON"));
    QCOMPARE(r.pupils[5].surname, QString("LE GOFF"));
}

void TestPupilFile::readingCases_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("pupils"); // "SURNAME|First|Class"
    QTest::addColumn<int>("skipped");
    const QByteArray head = "Nom élève;Prénom élève;Date;Libellé classe";
    QTest::newRow("final ';'") << head + ";\r\nDupont;Léa;01/02/2015;CM2;\r\n"
                               << true << QStringList{"DUPONT|Léa|CM2"} << 0;
    // Spreadsheets save without the final ";": the last value is read all the same.
    QTest::newRow("no final ';'") << head + "\r\nDupont;Léa;01/02/2015;CM2\r\n"
                                  << true << QStringList{"DUPONT|Léa|CM2"} << 0;
    // Empty and whitespace-only lines and the all-empty ";;;" are ignored; only the line with
    // values but no surname is counted as unnamed.
    QTest::newRow("blank and empty lines")
        << head + "\r\n\r\n;;;\r\nDupont;Léa;x;CM2\r\n;Paul;x;CE1\r\n   \r\n"
        << true << QStringList{"DUPONT|Léa|CM2"} << 1;
    // The names follow 20 other columns, so EmpNom, EmpPrenom and Classe are found by name at
    // columns 21 to 23, not at fixed places.
    QByteArray wide = "A1;A2;A3;A4;A5;A6;A7;A8;A9;A10;A11;A12;A13;A14;A15;A16;A17;A18;A19;A20;"
                      "EmpNom;EmpPrenom;Classe\r\n";
    wide += QByteArray(";").repeated(20) + "Petit;Jean;CE2\r\n";
    QTest::newRow("class after column 19") << wide << true << QStringList{"PETIT|Jean|CE2"} << 0;
    // Every value is cut to 20 characters: 26 letters keep their first 20, upper-cased for the
    // surname, and the 23-character class loses "XYZ".
    QTest::newRow("over-long values")
        << head + "\r\nAbcdefghijklmnopqrstuvwxyz;Abcdefghijklmnopqrstuvwxyz;x;0123456789012345678"
                  "9XYZ\r\n"
        << true << QStringList{"ABCDEFGHIJKLMNOPQRST|Abcdefghijklmnopqrst|01234567890123456789"}
        << 0;
    // When a column name repeats, the later column is read, so the class is CE1 and not CP.
    QTest::newRow("a column named twice, the later")
        << QByteArray("Classe;EmpNom;EmpPrenom;Classe\r\nCP;Roux;Eva;CE1\r\n") << true
        << QStringList{"ROUX|Eva|CE1"} << 0;
    // None of these names is recognised, so the file is refused with the error text checked in
    // readingCases.
    QTest::newRow("other column names")
        << QByteArray("Nom;Prénom;Classe de l'élève\r\nA;B;C\r\n") << false << QStringList() << 0;
    QTest::newRow("a picture renamed .csv")
        << QByteArray("\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01\x01\x00\x00\x01") << false
        << QStringList() << 0;
    QTest::newRow("empty file") << QByteArray() << false << QStringList() << 0;
    // The quoted header makes this quoted CSV, so the line break inside the quoted first name
    // stays in the value and comes out as a blank.
    QTest::newRow("quoted line break")
        << QByteArray("\"EmpNom\";\"EmpPrenom\";\"Classe\"\r\n\"Roux\";\"Eva\nMarie\";\"CE1\"\r\n")
        << true << QStringList{"ROUX|Eva Marie|CE1"} << 0;
    // Only a file naming its columns in quotes is quoted CSV: elsewhere quotes are removed and
    // a line is a pupil.
    QTest::newRow("quotes in a plain file")
        << QByteArray("EmpNom;EmpPrenom;Classe\r\n\"Roux\";\"Eva\nMarie\";CE1\r\n") << true
        << QStringList{"ROUX|Eva|", "MARIE|CE1|"} << 0;
    // NUL, DEL and other control characters are removed rather than turned into blanks, and tabs
    // at the ends are trimmed, giving ROUX, "Eva Marie" and CE1.
    QTest::newRow("control characters") << QByteArray("EmpNom;EmpPrenom;Classe\r\nRo") + '\0' +
                                               "ux\x7f;\tEva\x01 Marie;CE\x1b"
                                               "1\t\r\n"
                                        << true << QStringList{"ROUX|Eva Marie|CE1"} << 0;
    // A lone CR also ends a line, and the empty line at the end adds no pupil.
    QTest::newRow("CR only, blank last line")
        << QByteArray("EmpNom;EmpPrenom;Classe\rRoux;Eva;CE1\r\r") << true
        << QStringList{"ROUX|Eva|CE1"} << 0;
}

void TestPupilFile::strayQuoteSpoilsNoOtherLine_data() {
    QTest::addColumn<QByteArray>("stray");
    QTest::addColumn<QByteArray>("clean");
    // Each of the 8 lines has a "#" in its address, marking where a quote can be put.
    const QByteArray plainHead = "Nom élève;Prénom élève;Adresse;Libellé classe;\r\n";
    QByteArray plain = plainHead;
    for (int i = 0; i < 8; ++i)
        plain += "Nom" + QByteArray::number(i) + ";Léa;Résidence #Les Pins;CM" +
                 QByteArray::number(i % 2 + 1) + ";\r\n";
    QByteArray strayPlain = plain;
    // Only the first "#" becomes a quote; the clean copy drops every "#", which only touches the
    // address, a value the comparison ignores.
    strayPlain.replace(strayPlain.indexOf('#'), 1, "\"");
    QTest::newRow("administration export") << strayPlain << QByteArray(plain).replace("#", "");
    QByteArray quoted = "\"Nom élève\";\"Prénom élève\";\"Adresse\";\"Libellé classe\"\r\n";
    for (int i = 0; i < 8; ++i)
        quoted += "\"Nom" + QByteArray::number(i) + "\";\"Léa\";\"Résidence #Les Pins\";\"CM" +
                  QByteArray::number(i % 2 + 1) + "\"\r\n";
    QByteArray inside = quoted;
    inside.replace(inside.indexOf('#'), 1, "\"");
    QTest::newRow("quoted, a quote inside a value")
        << inside << QByteArray(quoted).replace("#", "");
    QByteArray opening = quoted;
    // Every address loses its quotes, then the first one alone gains an opening quote that is
    // never closed.
    opening.replace("\"Résidence #Les Pins\"", "Résidence Les Pins");
    opening.replace(opening.indexOf("Résidence"), 0, "\"");
    QTest::newRow("quoted, a quote opening a value")
        << opening << QByteArray(opening).replace("\"Résidence", "Résidence");
    // Two stray quotes balance the file but must not join the lines between them.
    QByteArray two = quoted;
    // Quotes go into the first and last lines' addresses, making the file's quote count even.
    two.replace(two.indexOf('#'), 1, "\"");
    two.replace(two.lastIndexOf('#'), 1, "\"");
    QTest::newRow("quoted, two stray quotes") << two << QByteArray(quoted).replace("#", "");
    // Two values opened and never closed: the quotes balance, yet no line joins the next.
    QByteArray twoOpen = quoted;
    // The first and last quoted addresses lose their closing quote.
    twoOpen.replace(twoOpen.indexOf("\"Résidence #Les Pins\""), 22, "\"Résidence Les Pins");
    twoOpen.replace(twoOpen.lastIndexOf("\"Résidence #Les Pins\""), 22, "\"Résidence Les Pins");
    QTest::newRow("quoted, two values never closed, in the middle")
        << twoOpen << QByteArray(quoted).replace("#", "");
    // Here the address is the last column, so an unclosed value runs to the line end; loop pupils
    // 2 and 5 are left open and the clean copy closes them.
    QByteArray lastOpen = "\"Nom élève\";\"Prénom élève\";\"Libellé classe\";\"Adresse\"\r\n";
    for (int i = 0; i < 8; ++i)
        lastOpen += "\"Nom" + QByteArray::number(i) + "\";\"Léa\";\"CM" +
                    QByteArray::number(i % 2 + 1) + "\";" +
                    (i == 2 || i == 5 ? "\"Résidence Les Pins" : "\"Résidence Les Pins\"") + "\r\n";
    QTest::newRow("quoted, two last values never closed")
        << lastOpen
        << QByteArray(lastOpen).replace("\"Résidence Les Pins\r", "\"Résidence Les Pins\"\r");
}

void TestPupilFile::strayQuoteSpoilsNoOtherLine() {
    QFETCH(QByteArray, stray);
    QFETCH(QByteArray, clean);
    // The line number is part of each entry, so joining two lines would show as fewer pupils and
    // shifted numbers.
    const auto pupils = [](const QByteArray& bytes) {
        const PupilFile::Read r = PupilFile::pupils(bytes);
        QStringList got;
        for (const PupilFile::Pupil& p : r.pupils)
            got << QString("%1|%2|%3|%4").arg(p.surname, p.firstName, p.classe).arg(p.line);
        return got;
    };
    // Eight lines in, eight pupils out: no line may be dropped or merged.
    QCOMPARE(pupils(stray).size(), 8);
    QCOMPARE(pupils(stray), pupils(clean));
}

void TestPupilFile::readingCases() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, ok);
    QFETCH(QStringList, pupils);
    QFETCH(int, skipped);
    const PupilFile::Read r = PupilFile::pupils(bytes);
    QCOMPARE(r.ok, ok);
    if (!ok)
        QCOMPARE(r.error, QString("Mauvais format de fichier"));
    QStringList got;
    for (const PupilFile::Pupil& p : r.pupils)
        got << QString("%1|%2|%3").arg(p.surname, p.firstName, p.classe);
    QCOMPARE(got, pupils);
    QCOMPARE(int(r.unnamed.size()), skipped);
}

void TestPupilFile::textFiles_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("mail");
    // With more than four values the last non-empty one is the mail; a trailing ";" adds nothing
    // and three values give no mail.
    QTest::newRow("five values") << QByteArray("Martin;Paul;CE1;École Jaurès;p@ecole.fr")
                                 << "p@ecole.fr";
    QTest::newRow("one more before the mail")
        << QByteArray("Martin;Paul;CE1;École Jaurès;06 00 00 00 00;p@ecole.fr") << "p@ecole.fr";
    QTest::newRow("a trailing ';'")
        << QByteArray("Martin;Paul;CE1;École Jaurès;p@ecole.fr;") << "p@ecole.fr";
    QTest::newRow("three values") << QByteArray("Martin;Paul;CE1") << "";
}

void TestPupilFile::textFiles() {
    QFETCH(QByteArray, line);
    QFETCH(QString, mail);
    const PupilFile::Read r = PupilFile::textFile("Nom;Prénom;Classe;Ecole;Mail\r\n\r\n" +
                                                  line.replace("É", "\xc3\x89") + "\r\n");
    QVERIFY(r.ok);
    QCOMPARE(r.pupils.size(), 1);
    QCOMPARE(r.pupils[0].surname, QString("MARTIN"));
    QCOMPARE(r.pupils[0].classe, QString("CE1"));
    QCOMPARE(r.pupils[0].mail, mail);
}

PRETALIS_TEST(TestPupilFile)
#include "tst_PupilFile.moc"
