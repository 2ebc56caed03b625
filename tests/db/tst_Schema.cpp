#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/ItemStore.h"
#include "db/Schema.h"
#include "support/TestLibrary.h"
#include "support/TestRegistry.h"

#include <QtTest>

namespace {
QStringList columnsOf(Database& db, const QString& table) {
    QStringList names;
    QSqlQuery q = db.exec(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
    while (q.next())
        names << q.value(0).toString();
    return names;
}
} // namespace

class TestSchema : public QObject {
    Q_OBJECT
private slots:
    void schemaHasEveryTableAndColumn();
    void reopeningChangesNothing();
    void newerFileIsRefused();
    void cutByTableAndColumnName();
};

void TestSchema::schemaHasEveryTableAndColumn() {
    TestLibrary t;
    for (const Schema::Table& table : Schema::tables()) {
        QStringList expected;
        for (const Schema::Column& c : table.columns)
            expected << QString::fromUtf8(c.name);
        QCOMPARE(columnsOf(t.db, QString::fromUtf8(table.name)), expected);
    }
    QVERIFY(columnsOf(t.db, "Inventaire").contains(QString::fromUtf8("N°")));
    QCOMPARE(t.db.userVersion(), Schema::Version);
    // Readable by other SQLite tools: no custom collation in the stored schema.
    const QString sql = t.db.scalar("SELECT group_concat(sql, ' ') FROM sqlite_master").toString();
    QVERIFY(!sql.contains("COLLATE FR", Qt::CaseInsensitive));
    // The desk's look-up by code uses an index.
    QSqlQuery plan = t.db.exec("EXPLAIN QUERY PLAN SELECT * FROM Table1 WHERE Isbn13 = ?", {"1"});
    QVERIFY(plan.next());
    QVERIFY2(plan.value(3).toString().contains("INDEX"), qPrintable(plan.value(3).toString()));
}

void TestSchema::reopeningChangesNothing() {
    TestLibrary t;
    Item item;
    item.Titre = "Le Petit Prince";
    item.Isbn13 = "9782070612758";
    const qint64 id = ItemStore::insert(t.db, item);
    t.db.close();
    t.db.open(t.paths.database());
    QCOMPARE(ItemStore::find(t.db, id)->Titre, QString("Le Petit Prince"));
    QCOMPARE(t.db.userVersion(), Schema::Version);
}

void TestSchema::newerFileIsRefused() {
    TestLibrary t;
    t.db.setUserVersion(Schema::Version + 1);
    t.db.close();
    QVERIFY_THROWS_EXCEPTION(DatabaseError, t.db.open(t.paths.database()));
}

void TestSchema::cutByTableAndColumnName() {
    QCOMPARE(Schema::cut("table1", "titre", QString(90, 'x')).size(), 80);
}

PRETALIS_TEST(TestSchema)
#include "tst_Schema.moc"
