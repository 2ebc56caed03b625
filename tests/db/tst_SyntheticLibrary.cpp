/*
 * Generates one synthetic library of 1000 copies and 60 borrowers in initTestCase and keeps it for
 * the whole class. The tests check it from several sides. Counts and loan totals must agree
 * between tables, and ISBN check digits must hold. French titles must keep elision and gender
 * agreement, and each code family must fill Isbn13, Isbn10 and CodeBarres in its own way.
 * Periodical issues must stay distinct. The tests only read the library, so their order does not
 * matter; cleanupTestCase destroys it after the last one.
 */
#include "core/BarcodeText.h"
#include "core/Progress.h"
#include "db/CatalogueUpkeep.h"
#include "db/Database.h"
#include "db/SyntheticLibrary.h"
#include "support/TestLibrary.h"
#include "support/TestRegistry.h"

#include <QRegularExpression>
#include <QtTest>
#include <memory>

namespace {
QStringList column(Database& db, const QString& sql) {
    QStringList values;
    QSqlQuery q = db.exec(sql);
    while (q.next())
        values << q.value(0).toString();
    return values;
}

// Valid when the ten characters weighted 10 down to 1 ("X" is 10) sum to a multiple of 11.
bool isIsbn10(const QString& code) {
    // For 0306406152 the weighted sum is 0+27+0+42+24+0+24+3+10+2 = 132, twelve times 11, so it is
    // accepted; an X counts as 10 only in the last place.
    if (code.size() != 10)
        return false;
    int sum = 0;
    for (int i = 0; i < 10; ++i)
        sum += (10 - i) * (i == 9 && code.at(i) == 'X' ? 10 : code.at(i).digitValue());
    return sum % 11 == 0;
}
} // namespace

class TestSyntheticLibrary : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { m_library.reset(); }
    void generatedLibraryIsConsistent();
    void titlesAreGrammatical();
    void codesAreFilledByKind();
    void periodicalIssuesAreDistinct();

private:
    std::unique_ptr<TestLibrary> m_library; // one library generated for every test
    SyntheticLibrary::Result m_result;
};

void TestSyntheticLibrary::initTestCase() {
    m_library = std::make_unique<TestLibrary>();
    SyntheticLibrary::Options options;
    options.copies = 1000;
    options.borrowers = 60;
    // A fixed today ties loan dates and overdue status to one day rather than to when the test
    // runs.
    options.today = QDate(2024, 12, 25);
    m_result = SyntheticLibrary::generate(m_library->db, options);
}

void TestSyntheticLibrary::generatedLibraryIsConsistent() {
    Database& db = m_library->db;
    const SyntheticLibrary::Result& r = m_result;
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM Table1").toInt(), 1000);
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM Emprunteurs").toInt(), 60);
    // Fewer titles than copies means some titles have several copies.
    QVERIFY(r.loans > 0 && r.overdue > 0 && r.titles < 1000);
    // One representative copy per title; loans counted on their borrowers.
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM Table1 WHERE MaxExemplaire = 1").toInt(), r.titles);
    QCOMPARE(db.scalar("SELECT SUM(NbrEmpruntsEnCours) FROM Emprunteurs").toInt(), r.loans);
    // Every ISBN-13 carries a valid check digit.
    for (const QString& code :
         column(db, "SELECT DISTINCT Isbn13 FROM Table1 WHERE Type = 'LIVRE'")) {
        QCOMPARE(code.size(), 13);
        int sum = 0;
        // Weights alternate 1 and 3; for 9782070612758 the sum is 120, a multiple of 10.
        for (int i = 0; i < 13; ++i)
            sum += code.at(i).digitValue() * (i % 2 ? 3 : 1);
        QVERIFY2(sum % 10 == 0, qPrintable(code));
    }
    // Cover names already follow their codes, as the start-up pass would make them.
    Progress progress;
    QCOMPARE(CatalogueUpkeep::normaliseCoverNames(db, progress), 0);
}

void TestSyntheticLibrary::titlesAreGrammatical() {
    const QStringList titles = column(m_library->db, "SELECT DISTINCT Titre FROM Table1");
    // More than 200 distinct titles keeps the rules below from passing on a handful of samples.
    QVERIFY(titles.size() > 200);
    const QString vowel = QString::fromUtf8("[aeiouyàâéèêîïôœùAEIOUYÉÎ]");
    // The first rule catches le, la, du or de la left unelided before a vowel; the next two catch
    // "de le" or "à le" and an apostrophe followed by a space.
    const QList<QRegularExpression> wrong = {
        // No elision missed, no article contracted wrongly.
        QRegularExpression("(^|\\s)([Ll][ea]|du|de la) " + vowel),
        QRegularExpression("\\b(de|à) le\\b"),
        QRegularExpression("\\b[Ll]' "),
        // Articles and adjectives agree with their nouns.
        QRegularExpression(QString::fromUtf8("\\b([Ll]a|de la) (chat|loup|château|dragon|"
                                             "secret|trésor|jardin|voyage)\\b")),
        QRegularExpression(QString::fromUtf8("\\b([Ll]e|du) (forêt|sorcière|lune|nuit|rivière|"
                                             "montagne|maison)\\b")),
        QRegularExpression(QString::fromUtf8("\\b(forêt|île|étoile|lune|nuit|maison) (perdu|"
                                             "enchanté|oublié|interdit|endormi|lointain|ancien|"
                                             "glacé|doré|mystérieux|silencieux|secret)\\b")),
        QRegularExpression(QString::fromUtf8("\\b(chat|loup|château|dragon|océan) (perdue|"
                                             "enchantée|oubliée|interdite|endormie|lointaine|"
                                             "ancienne|glacée|dorée|mystérieuse|silencieuse|"
                                             "secrète)\\b")),
    };
    for (const QString& title : titles)
        for (QRegularExpression rule : wrong) {
            rule.setPatternOptions(QRegularExpression::UseUnicodePropertiesOption); // é is a letter
            QVERIFY2(!rule.match(title).hasMatch(), qPrintable(title + " / " + rule.pattern()));
        }
    // Articles must still appear: some titles start with an elided L' before a letter other than
    // é, and some with La.
    QVERIFY(titles.filter(QRegularExpression("^L'[^é]")).size() > 0); // elisions happen
    QVERIFY(titles.filter(QRegularExpression("^La ")).size() > 0);
}

void TestSyntheticLibrary::codesAreFilledByKind() {
    // Each row falls into one of four families by the first three digits of Isbn13, and each
    // family has its own rule for the other two codes.
    QSqlQuery q = m_library->db.exec("SELECT Type, Isbn13, Isbn10, CodeBarres FROM Table1");
    QSet<QString> kinds;
    while (q.next()) {
        const QString type = q.value(0).toString(), code = q.value(1).toString(),
                      isbn10 = q.value(2).toString(), barcode = q.value(3).toString();
        const QString row = QStringList{type, code, isbn10, barcode}.join(" | ");
        // The 20-character limit is the declared width of CodeBarres.
        QVERIFY2(!barcode.isEmpty() && barcode.size() <= 20, qPrintable(row));
        if (code.startsWith("978")) {
            kinds << "978";
            QCOMPARE(barcode, BarcodeText::ean13FontText(code).value());
            // The ISBN-10 repeats digits 4 to 12 of the ISBN-13 and differs only in its check
            // character, which isIsbn10 verifies.
            QVERIFY2(isIsbn10(isbn10) && isbn10.left(9) == code.mid(3, 9), qPrintable(row));
        } else if (code.startsWith("979")) {
            kinds << "979";
            QCOMPARE(barcode, "*" + code + "*");
            QVERIFY2(isIsbn10(isbn10) && isbn10.left(9) == code.mid(3, 9), qPrintable(row));
        } else if (code.startsWith("378") || code.startsWith("379")) {
            kinds << "periodical";
            // For periodicals the barcode repeats Isbn10, which holds the starred issue code
            // checked in the next test.
            QCOMPARE(barcode, isbn10);
        } else {
            kinds << "internal";
            QVERIFY2(QRegularExpression("^\\d{5}$").match(code).hasMatch(), qPrintable(row));
            QCOMPARE(barcode, "*" + code + "*");
            QVERIFY(isbn10.isEmpty());
        }
    }
    // All four branches must have been taken, so no family is absent from the generated data.
    QCOMPARE(kinds.size(), 4);
}

void TestSyntheticLibrary::periodicalIssuesAreDistinct() {
    Database& db = m_library->db;
    // The two codes are joined so distinctness is checked on the pair: issues of one periodical
    // share Isbn13 and differ only in their starred five-digit Isbn10.
    const QStringList issues = column(db, "SELECT Isbn13 || ' ' || Isbn10 FROM Table1 "
                                          "WHERE Type = 'Revue' ORDER BY NumLivre");
    QVERIFY(issues.size() >= 10);
    QCOMPARE(QSet<QString>(issues.begin(), issues.end()).size(), issues.size());
    for (const QString& issue : issues)
        QVERIFY2(QRegularExpression("^37[89]\\d{10} \\*\\d{5}\\*$").match(issue).hasMatch(),
                 qPrintable(issue));
    // Several periodicals, and one of them with several issues.
    QVERIFY(db.scalar("SELECT COUNT(DISTINCT Isbn13) FROM Table1 WHERE Type = 'Revue'").toInt() >
            1);
    // The largest group of rows sharing an Isbn13 must exceed one, so at least one periodical has
    // several issues.
    QVERIFY(db.scalar("SELECT MAX(n) FROM (SELECT COUNT(*) AS n FROM Table1 WHERE Type = 'Revue' "
                      "GROUP BY Isbn13)")
                .toInt() > 1);
}

PRETALIS_TEST(TestSyntheticLibrary)
#include "tst_SyntheticLibrary.moc"
