#include "db/Database.h"
#include "db/SyntheticLibrary.h"
#include "support/TestLibrary.h"
#include "support/TestRegistry.h"

#include <QtTest>

class TestSyntheticLibrary : public QObject {
    Q_OBJECT
private slots:
    void generatedLibraryIsConsistent();
};

void TestSyntheticLibrary::generatedLibraryIsConsistent() {
    TestLibrary t;
    SyntheticLibrary::Options options;
    options.copies = 600;
    options.borrowers = 60;
    options.today = QDate(2024, 12, 25);
    const SyntheticLibrary::Result r = SyntheticLibrary::generate(t.db, options);
    QCOMPARE(t.db.scalar("SELECT COUNT(*) FROM Table1").toInt(), 600);
    QCOMPARE(t.db.scalar("SELECT COUNT(*) FROM Emprunteurs").toInt(), 60);
    QVERIFY(r.loans > 0 && r.overdue > 0 && r.titles < 600);
    // One representative copy per title; loans counted on their borrowers.
    QCOMPARE(t.db.scalar("SELECT COUNT(*) FROM Table1 WHERE MaxExemplaire = 1").toInt(), r.titles);
    QCOMPARE(t.db.scalar("SELECT SUM(NbrEmpruntsEnCours) FROM Emprunteurs").toInt(), r.loans);
    // Every ISBN-13 carries a valid check digit.
    QSqlQuery q = t.db.exec("SELECT DISTINCT Isbn13 FROM Table1 WHERE Type = 'LIVRE'");
    while (q.next()) {
        const QString code = q.value(0).toString();
        QCOMPARE(code.size(), 13);
        int sum = 0;
        for (int i = 0; i < 13; ++i)
            sum += code.at(i).digitValue() * (i % 2 ? 3 : 1);
        QVERIFY2(sum % 10 == 0, qPrintable(code));
    }
}

PRETALIS_TEST(TestSyntheticLibrary)
#include "tst_SyntheticLibrary.moc"
