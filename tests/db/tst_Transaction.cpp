/*
 * Checks that work done under a Transaction is undone when a later statement fails before commit:
 * the DatabaseError unwinds past tx, and Table1 must then be empty.
 */
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/ItemStore.h"
#include "db/Transaction.h"
#include "support/TestLibrary.h"
#include "support/TestRegistry.h"

#include <QtTest>

class TestTransaction : public QObject {
    Q_OBJECT
private slots:
    void transactionRollsBackOnFailure();
};

void TestTransaction::transactionRollsBackOnFailure() {
    TestLibrary t;
    try {
        Transaction tx(t.db);
        Item item;
        item.Titre = "A";
        item.Isbn13 = "1";
        ItemStore::insert(t.db, item);
        // The table does not exist, so exec throws and commit is never reached.
        t.db.exec("UPDATE NoSuchTable SET x = 1");
        tx.commit();
        QFAIL("no error");
    } catch (const DatabaseError& e) {
        QVERIFY(!e.message().isEmpty());
    }
    QCOMPARE(t.db.scalar("SELECT COUNT(*) FROM Table1").toInt(), 0);
}

PRETALIS_TEST(TestTransaction)
#include "tst_Transaction.moc"
