/*
 * Tests the loan-list writer: each kind of list is written from a fixture library and compared
 * byte for byte with stored golden files. Small data-driven cases pin the rules behind the rows:
 * the overdue test, the ISBN value shown for a copy, the filter boxes, and the mail address read
 * from a stored value. A last case lends a copy whose title and names hold separators, quotes,
 * line breaks and control bytes. It checks that the page and the semicolon CSV keep each value in
 * its own cell. Two local helpers split a CSV line the way a spreadsheet does and look for control
 * bytes, so those checks do not lean on the writer's own parsing.
 */
#include "circulation/ListsLibrary.h"
#include "circulation/LoanLists.h"
#include "core/AppPaths.h"
#include "core/TextFile.h"
#include "db/BorrowerStore.h"
#include "db/ItemStore.h"
#include "support/Files.h"
#include "support/Pictures.h"
#include "support/TestRegistry.h"
#include "support/UiTestLibrary.h"

#include <QtTest>

class TestLoanLists : public QObject {
    Q_OBJECT
private slots:
    void filesAsWritten_data();
    void filesAsWritten();
    void overdue_data();
    void overdue();
    void isbnValue_data();
    void isbnValue();
    void boxesChooseTheRows_data();
    void boxesChooseTheRows();
    void mailValues_data();
    void mailValues();
    void hostileValuesStayInTheirCells_data();
    void hostileValuesStayInTheirCells();
};

namespace {
using Kind = LoanLists::Kind;

// Reads an expected file from the fixtures' lists folder; filesAsWritten writes to the same folder
// when regenerating, so the two paths must stay in step.
QByteArray golden(const QString& name) {
    return TestFiles::read(QString(FIXTURES_DIR) + "/lists/" + name);
}

// A semicolon line read as a spreadsheet reads it: quoted cells may hold ";" and doubled quotes.
QStringList cells(const QString& line) {
    // The list starts with one empty cell, so an empty line gives one cell and each unquoted ";"
    // opens the next. Traced on a;"b;""c": 'a' goes into cell one; ';' opens cell two; '"' on an
    // empty cell opens quotes; "b;" is kept as text; the doubled quote adds one '"'; 'c' is kept;
    // the last '"' closes the quotes. The result is {"a", "b;\"c"}.
    QStringList found{QString()};
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        // A quote opens only at the start of a cell; a quote met mid-cell outside quotes is kept
        // as text. Inside quotes a doubled quote stands for one literal quote, and i is advanced
        // past the second.
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"')
            found.last() += line[++i];
        else if (c == '"' && (quoted || found.last().isEmpty()))
            quoted = !quoted;
        else if (c == ';' && !quoted)
            found << QString();
        else
            found.last() += c;
    }
    return found;
}

// Control bytes other than the CR LF that end lines.
bool holdsControls(const QByteArray& bytes) {
    // CR LF pairs are removed first, so only complete line ends are allowed; a lone CR or LF still
    // counts. Tab is let through, and DEL (0x7f) is counted with the bytes below 0x20.
    const QByteArray text = QByteArray(bytes).replace("\r\n", "");
    for (const char c : text)
        if ((uchar(c) < 0x20 && c != '\t') || c == 0x7f)
            return true;
    return false;
}
} // namespace

// Each "files" entry is "written=expected": a path inside the fixture library and the golden file
// it must equal. The class column is empty when no class filter applies.
void TestLoanLists::filesAsWritten_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("classe");
    QTest::addColumn<QStringList>("files"); // written file = golden file
    QTest::newRow("out, text, class CM2")
        << int(Kind::OutText) << "CM2"
        << QStringList{"Listes/livres_Sortis.csv=livres_Sortis.csv",
                       "Livres_Sortis_liste.html=Livres_Sortis_liste_CM2.html"};
    QTest::newRow("out, pictures")
        << int(Kind::OutPictures) << "" << QStringList{"Livres_Sortis.html=Livres_Sortis.html"};
    QTest::newRow("overdue, text") << int(Kind::OverdueText) << ""
                                   << QStringList{"Livres_Retard.html=Livres_Retard_texte.html",
                                                  "Livres_Retard_.csv=Livres_Retard_texte.csv"};
    QTest::newRow("overdue, pictures, with the reminder texts")
        << int(Kind::OverduePictures) << ""
        << QStringList{"Livres_Retard.html=Livres_Retard_images.html",
                       "Livres_Retard_.csv=Livres_Retard_images.csv"};
    // The fixture has no late loan in this class, so these golden files pin what an empty overdue
    // page and CSV look like.
    QTest::newRow("overdue, text, class CM1: nobody late")
        << int(Kind::OverdueText) << "CM1"
        << QStringList{"Livres_Retard.html=Livres_Retard_vide.html",
                       "Livres_Retard_.csv=Livres_Retard_vide.csv"};
}

void TestLoanLists::filesAsWritten() {
    QFETCH(int, kind);
    QFETCH(QString, classe);
    QFETCH(QStringList, files);
    ListsLibrary t;
    // The reminder text is written with CRLF line ends before the lists; the picture overdue row
    // is the one whose golden files carry these texts.
    QVERIFY(TestFiles::write(t.paths.path("Livre_retard.txt"),
                             "Bonjour, le livre \r\n devait revenir le \r\n"));
    LoanLists lists(t.library);
    LoanLists::Filter filter;
    filter.classe = classe;
    // The kind travels through the data table as an int and is cast back here.
    QVERIFY(lists.write(Kind(kind), filter));
    for (const QString& pair : files) {
        // section('=', 0, 0) keeps the text before the first '=', and section('=', 1) keeps
        // everything after it, so a golden name could itself hold '='.
        const QString written = pair.section('=', 0, 0);
        const QString expected = pair.section('=', 1);
        const QByteArray bytes = TestFiles::read(t.paths.path(written));
        // With this variable set, the written bytes replace the golden file before the comparison,
        // so the comparison cannot fail. Run without it to test.
        if (qEnvironmentVariableIsSet("PRETALIS_WRITE_GOLDEN"))
            TestFiles::write(QString(FIXTURES_DIR) + "/lists/" + expected, bytes);
        QCOMPARE(bytes, golden(expected));
    }
}

// The reference day is fixed in overdue(), and only a due date strictly before it is late. A null
// QDate and the row named the no-date value are not late, even though both come before the
// reference day.
void TestLoanLists::overdue_data() {
    QTest::addColumn<QDate>("due");
    QTest::addColumn<bool>("late");
    QTest::newRow("yesterday") << QDate(2024, 3, 4) << true;
    QTest::newRow("last year") << QDate(2023, 3, 5) << true;
    QTest::newRow("today") << QDate(2024, 3, 5) << false;
    QTest::newRow("tomorrow") << QDate(2024, 3, 6) << false;
    QTest::newRow("no date") << QDate() << false;
    QTest::newRow("the no-date value") << QDate(1899, 12, 30) << false;
}

void TestLoanLists::overdue() {
    QFETCH(QDate, due);
    QFETCH(bool, late);
    // The day is passed in rather than read from the clock, so each row gives the same answer
    // whenever it runs.
    QCOMPARE(LoanLists::isOverdue(due, QDate(2024, 3, 5)), late);
}

// The value is the cover file name without its extension, cut to 19 characters
// ("couverture_du_pays_" is exactly 19); with no cover it is the code itself. An ISBN-10 is
// expected only for a 13-digit 978 code. Its check digit for 207061275 follows the ISBN-10 rule:
// 2·10+0·9+7·8+0·7+6·6+1·5+2·4+7·3+5·2 = 156, 156 mod 11 = 2, and 11−2 = 9. The 979 code, the
// short internal number and a code with a letter give none.
void TestLoanLists::isbnValue_data() {
    QTest::addColumn<QString>("isbn13");
    QTest::addColumn<QString>("images");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("isbn10");
    QTest::newRow("cover named after the code") << "9782070612758"
                                                << "9782070612758.jpg"
                                                << "9782070612758"
                                                << "2070612759";
    QTest::newRow("long cover name: its first 19 characters") << "9782070612758"
                                                              << "couverture_du_pays_des_contes.jpg"
                                                              << "couverture_du_pays_"
                                                              << "2070612759";
    QTest::newRow("979 has no ISBN-10") << "9791234567896"
                                        << ""
                                        << "9791234567896"
                                        << "";
    QTest::newRow("internal number") << "00042"
                                     << "00042.jpg"
                                     << "00042"
                                     << "";
    QTest::newRow("letters") << "978207061275X"
                             << ""
                             << "978207061275X"
                             << "";
}

void TestLoanLists::isbnValue() {
    QFETCH(QString, isbn13);
    QFETCH(QString, images);
    QFETCH(QString, value);
    QFETCH(QString, isbn10);
    Item item;
    item.Isbn13 = isbn13;
    item.Images = images;
    QCOMPARE(LoanLists::isbnValue(item), value);
    QCOMPARE(LoanLists::isbn10(isbn13), isbn10);
}

// The borrower, title and number boxes each narrow the list of copies out; "titles" lists the
// expected titles in file order. A title is a prefix taken literally, so "%" matches nothing, and
// a borrower given with a title overrides it.
void TestLoanLists::boxesChooseTheRows_data() {
    QTest::addColumn<QString>("borrower");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QStringList>("titles"); // on the text list of copies out
    QTest::newRow("title start, out or in")
        << ""
        << "Le p"
        << "" << QStringList{"Le pays des contes", "Le petit chaperon"};
    QTest::newRow("title taken literally") << ""
                                           << "Le p%"
                                           << "" << QStringList{};
    QTest::newRow("borrower card")
        << "E3"
        << ""
        << "" << QStringList{"Le pays des contes", "Zazie dans le métro"};
    QTest::newRow("borrower wins over the title") << "2"
                                                  << "Le p"
                                                  << "" << QStringList{"Germinal"};
    QTest::newRow("number, scanned on a French keyboard")
        << ""
        << ""
        << "çè_éàèààààààé" << QStringList{"Le petit chaperon"};
}

void TestLoanLists::boxesChooseTheRows() {
    QFETCH(QString, borrower);
    QFETCH(QString, title);
    QFETCH(QString, number);
    QFETCH(QStringList, titles);
    ListsLibrary t;
    LoanLists lists(t.library);
    LoanLists::Filter filter{"", borrower, title, number};
    // prepare() must succeed before write() and may rewrite the filter in place, as the number
    // check at the end shows.
    QVERIFY(LoanLists::prepare(filter));
    QVERIFY(lists.write(Kind::OutText, filter));
    // The CSV is decoded as CP1252 and split at CRLF. The header line and the empty piece after
    // the last CRLF are dropped, leaving one line per copy whose fifth field (index 4) is the
    // title. The plain section() split is enough here because none of these titles holds ";".
    QStringList lines = TextFile::decodeCp1252(TestFiles::read(lists.outCsvPath())).split("\r\n");
    lines.removeFirst();
    lines.removeAll(QString());
    QStringList listed;
    for (const QString& line : lines)
        listed << line.section(';', 4, 4);
    QCOMPARE(listed, titles);
    // What a scanner typed is written back repaired.
    if (!number.isEmpty())
        QCOMPARE(filter.number, QString("9782070000002"));
}

// Surrounding spaces are trimmed and a leading "&" is dropped. A leading "@" is accepted only
// before a value with no address, so placed before an address it makes the value one to check. A
// value without an inner "@" gives no address and nothing to check. Several addresses, a line
// break or a trailing "@" give no address and set toCheck.
void TestLoanLists::mailValues_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("mail");
    QTest::addColumn<bool>("toCheck");
    QTest::newRow("plain") << " lea@example.org "
                           << "lea@example.org" << false;
    QTest::newRow("cover mark") << "&lea@example.org"
                                << "lea@example.org" << false;
    // The record mark only goes before a value without an address.
    QTest::newRow("record mark before an address") << "@lea@example.org"
                                                   << "" << true;
    QTest::newRow("both marks before an address") << "@&autre@ailleurs.fr"
                                                  << "" << true;
    QTest::newRow("marks only") << "&@"
                                << "" << false;
    QTest::newRow("no inner @") << "@example.org"
                                << "" << false;
    QTest::newRow("ends with @") << "lea@"
                                 << "" << true;
    QTest::newRow("two, comma") << "lea@example.org, autre@ailleurs.fr"
                                << "" << true;
    QTest::newRow("two, semicolon") << "lea@example.org;autre@ailleurs.fr"
                                    << "" << true;
    QTest::newRow("line break") << "lea@example.org\r\nBcc: autre@ailleurs.fr"
                                << "" << true;
    QTest::newRow("empty") << ""
                           << "" << false;
}

void TestLoanLists::mailValues() {
    QFETCH(QString, stored);
    QFETCH(QString, mail);
    QFETCH(bool, toCheck);
    // mailOf is static and needs no library, so each row tests the parsing alone.
    const LoanLists::MailValue value = LoanLists::mailOf(stored);
    QCOMPARE(value.address, mail);
    QCOMPARE(value.toCheck, toCheck);
}

// "columns" is how many cells every CSV line must have, and titleColumn is where the title lands.
// The picture list of copies out writes no CSV, so for it only the page is checked and its zeros
// are unused.
void TestLoanLists::hostileValuesStayInTheirCells_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("csv"); // empty: the kind writes none
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("titleColumn");
    QTest::newRow("out, text") << int(Kind::OutText) << "Listes/livres_Sortis.csv" << 8 << 4;
    QTest::newRow("out, pictures") << int(Kind::OutPictures) << "" << 0 << 0;
    QTest::newRow("overdue, text") << int(Kind::OverdueText) << "Livres_Retard_.csv" << 11 << 0;
    QTest::newRow("overdue, pictures")
        << int(Kind::OverduePictures) << "Livres_Retard_.csv" << 11 << 0;
}

void TestLoanLists::hostileValuesStayInTheirCells() {
    QFETCH(int, kind);
    QFETCH(QString, csv);
    QFETCH(int, columns);
    QFETCH(int, titleColumn);
    ListsLibrary t;
    // The title holds ";", quotes, CR LF, NUL, an escape sequence, BEL and DEL. The surname and
    // first name carry ";", CR LF and an escape, so every column written for this loan is
    // exercised.
    const QString title =
        QString("Tintin; \"Milou\"\r\nfin") + QChar(0) + "\x1b[2J\a" + QChar(0x7f);
    t.lend(t.copy(title, "9782070360000", "9782070360000.jpg"), 1, "DUPONT;\r\nX", "Léa\x1b]0;",
           "CM2", QDate(2024, 2, 20), "lea@example.org");
    LoanLists lists(t.library);
    // An empty Filter filters nothing out, so the hostile loan is on every kind of list.
    QVERIFY(lists.write(Kind(kind), {}));

    const QByteArray page = TestFiles::read(lists.pagePath(Kind(kind)));
    // Each control character becomes one space and quotes become &quot;. Traced: CR and LF give
    // the two spaces before "fin", NUL and ESC the two after it, and BEL and DEL the two after
    // "[2J".
    QVERIFY(page.contains("Tintin; &quot;Milou&quot;  fin  [2J  "));
    QVERIFY(!holdsControls(page));
    // Nothing in a link starts a new header or hides a byte.
    for (const char* bad : {"%0D", "%0A", "%00", "%1B", "%07"})
        QVERIFY2(!page.contains(bad), bad);
    if (csv.isEmpty())
        return;
    const QByteArray bytes = TestFiles::read(t.paths.path(csv));
    QVERIFY(!holdsControls(bytes));
    QStringList lines = TextFile::decodeCp1252(bytes).split("\r\n");
    // The file must end with CRLF, so splitting leaves one empty last piece; takeLast both checks
    // and removes it.
    QCOMPARE(lines.takeLast(), QString());
    lines.removeFirst(); // the column names
    bool seen = false;
    // A ";" or line break leaking out of a value would change the cell count that cells() finds
    // for its line.
    for (const QString& line : lines) {
        const QStringList found = cells(line);
        QCOMPARE(found.size(), columns);
        if (found.at(titleColumn).startsWith("Tintin")) {
            seen = true;
            // The CSV gets the same spacing as the page, but the quotes come back as literal
            // quotes once cells() undoes their doubling.
            QCOMPARE(found.at(titleColumn), QString("Tintin; \"Milou\"  fin  [2J  "));
        }
    }
    // Without this flag, a writer that dropped the hostile row would pass every check above.
    QVERIFY(seen);
}

PRETALIS_TEST(TestLoanLists)
#include "tst_LoanLists.moc"
