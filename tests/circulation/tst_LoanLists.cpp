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
};

namespace {
using Kind = LoanLists::Kind;

QByteArray golden(const QString& name) {
    return TestFiles::read(QString(FIXTURES_DIR) + "/lists/" + name);
}
} // namespace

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
    QVERIFY(TestFiles::write(t.paths.path("Livre_retard.txt"),
                             "Bonjour, le livre \r\n devait revenir le \r\n"));
    LoanLists lists(t.library);
    LoanLists::Filter filter;
    filter.classe = classe;
    QVERIFY(lists.write(Kind(kind), filter));
    for (const QString& pair : files) {
        const QString written = pair.section('=', 0, 0);
        const QString expected = pair.section('=', 1);
        const QByteArray bytes = TestFiles::read(t.paths.path(written));
        if (qEnvironmentVariableIsSet("PRETALIS_WRITE_GOLDEN"))
            TestFiles::write(QString(FIXTURES_DIR) + "/lists/" + expected, bytes);
        QCOMPARE(bytes, golden(expected));
    }
}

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
    QCOMPARE(LoanLists::isOverdue(due, QDate(2024, 3, 5)), late);
}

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
    QVERIFY(LoanLists::prepare(filter));
    QVERIFY(lists.write(Kind::OutText, filter));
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

void TestLoanLists::mailValues_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("mail");
    QTest::newRow("plain") << "lea@example.org"
                           << "lea@example.org";
    QTest::newRow("marked") << "@lea@example.org"
                            << "lea@example.org";
    QTest::newRow("marked twice") << "&@lea@example.org"
                                  << "lea@example.org";
    QTest::newRow("no inner @") << "@example.org"
                                << "";
    QTest::newRow("ends with @") << "lea@"
                                 << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestLoanLists::mailValues() {
    QFETCH(QString, stored);
    QFETCH(QString, mail);
    QCOMPARE(LoanLists::mailOf(stored), mail);
}

PRETALIS_TEST(TestLoanLists)
#include "tst_LoanLists.moc"
