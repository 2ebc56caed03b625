#include "db/Backup.h"
#include "db/ItemStore.h"
#include "support/TestLibrary.h"
#include "support/TestRegistry.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

class TestBackup : public QObject {
    Q_OBJECT
private slots:
    void databaseCopyIsComplete();
};

void TestBackup::databaseCopyIsComplete() {
    TestLibrary t;
    Item item;
    item.Titre = "L'école";
    item.Isbn13 = "1";
    ItemStore::insert(t.db, item);
    Backup backup(t.library);
    QString error;
    const QString copy = backup.arrivalCopy(&error);
    QVERIFY2(!copy.isEmpty(), qPrintable(error));
    QCOMPARE(copy, t.root.path() + "/Sauvegardes_journalieres/Test1_25-12-2024_entree.bib");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "copy");
        db.setDatabaseName(copy);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec("PRAGMA integrity_check") && q.next());
        QCOMPARE(q.value(0).toString(), QString("ok"));
        QVERIFY(q.exec("SELECT Titre FROM Table1") && q.next());
        QCOMPARE(q.value(0).toString(), QString("L'école"));
    }
    QSqlDatabase::removeDatabase("copy");
    QVERIFY(!QFile::exists(copy + ".part"));
}

PRETALIS_TEST(TestBackup)
#include "tst_Backup.moc"
