/*
 * Checks the FR collation through an SQL ORDER BY, and SortKey::compare directly: accents, case
 * and the œ ligature do not decide order before the letters do, yet words written differently
 * never compare equal.
 */
#include "db/Database.h"
#include "db/ItemStore.h"
#include "db/SortKey.h"
#include "support/TestLibrary.h"
#include "support/TestRegistry.h"

#include <QtTest>

class TestSortKey : public QObject {
    Q_OBJECT
private slots:
    void frenchOrdering();
};

void TestSortKey::frenchOrdering() {
    TestLibrary t;
    for (const char* title : {"zèbre", "École", "ecole", "Eau", "œuvre", "Ours", "abeille"}) {
        Item item;
        item.Titre = QString::fromUtf8(title);
        item.Isbn13 = "1";
        ItemStore::insert(t.db, item);
    }
    QSqlQuery q = t.db.exec("SELECT Titre FROM Table1 ORDER BY Titre COLLATE FR");
    QStringList order;
    while (q.next())
        order << q.value(0).toString();
    // École follows ecole only as a tie-break once the letters match, and œuvre sorts as oe,
    // before Ours.
    QCOMPARE(order, QString::fromUtf8("abeille,Eau,ecole,École,œuvre,Ours,zèbre").split(','));
    QVERIFY(SortKey::compare("ecole", QString::fromUtf8("ÉCOLE")) != 0); // total order
}

PRETALIS_TEST(TestSortKey)
#include "tst_SortKey.moc"
