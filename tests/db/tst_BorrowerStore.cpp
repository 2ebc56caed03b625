/*
 * Checks that a borrower whose name and INE values are too long comes back from BorrowerStore
 * insert then find cut to 20 and 15 characters.
 */
#include "db/BorrowerStore.h"
#include "support/TestLibrary.h"
#include "support/TestRegistry.h"

#include <QtTest>

class TestBorrowerStore : public QObject {
    Q_OBJECT
private slots:
    void valuesAreCutToTheirWidth();
};

void TestBorrowerStore::valuesAreCutToTheirWidth() {
    TestLibrary t;
    Borrower b;
    b.EmpNom = QString(25, 'B');
    b.NumINE = QString(20, '1');
    const Borrower back = *BorrowerStore::find(t.db, BorrowerStore::insert(t.db, b));
    QCOMPARE(back.EmpNom.size(), 20);
    QCOMPARE(back.NumINE.size(), 15);
}

PRETALIS_TEST(TestBorrowerStore)
#include "tst_BorrowerStore.moc"
