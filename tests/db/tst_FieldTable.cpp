/*
 * Checks FieldTable, the per-record table of column descriptions. roundTrip gives each field a
 * value shaped by its column kind through assign, inserts the record with TableWriter, reads the
 * row back by rowid through selectSql and read, and compares field by field. This is done for five
 * record types. The last test checks assign's import rules: case-blind column names, comma
 * decimals, yes/no words, day/month/year dates, and errors that leave the field unchanged.
 */
#include "db/Borrower.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Equipment.h"
#include "db/Item.h"
#include "db/SchoolRow.h"
#include "db/Statement.h"
#include "db/Table2Row.h"
#include "db/TableWriter.h"
#include "support/TestLibrary.h"
#include "support/TestRegistry.h"

#include <QtTest>

namespace {
// Gives every field of R its own value, as an importer would from text, stores the record
// and reads it back by position: a field read from or written to another's column shows.
template <class R> void roundTrip(Database& db) {
    using Kind = Schema::Kind;
    const FieldTable<R>& fields = R::fields();
    R record;
    int i = 0;
    // i counts every field, AutoNumber included, so each position gets a different value. For
    // example, position 4 gives "é'4" as Text, 12 as Integer, "4,25" as Currency and 05/01/2024 as
    // Date.
    for (const auto& f : fields.fields()) {
        ++i;
        QString text;
        switch (f.column.kind) {
        case Kind::AutoNumber:
            // The AutoNumber field is left unset; it is compared with the rowid the insert
            // returns.
            continue;
        case Kind::Text:
        case Kind::Memo:
            // The accent and apostrophe check both encoding and quoting.
            text = QStringLiteral("é'%1").arg(i);
            break;
        case Kind::YesNo:
            // Odd positions get "Vrai" and even positions "Non", so both truth values occur.
            text = i % 2 ? QStringLiteral("Vrai") : QStringLiteral("Non");
            break;
        case Kind::SmallInt:
        case Kind::Integer:
            text = QString::number(i * 3);
            break;
        case Kind::Currency:
            text = QStringLiteral("%1,25").arg(i);
            break;
        case Kind::Date:
            // A day of 1 + i % 28 stays between 1 and 28, which is valid in January.
            text = QDate(2024, 1, 1 + i % 28).toString(QStringLiteral("dd/MM/yyyy"));
            break;
        }
        fields.assign(record, QString::fromUtf8(f.column.name), text);
    }
    TableWriter writer(db, fields.name(), fields.writtenColumns());
    const qint64 rowid = writer.insert(fields.values(record));
    Statement row(db, fields.selectSql(QStringLiteral("WHERE rowid = ?")));
    row.bind({rowid});
    QVERIFY(row.next());
    const R back = fields.read(row);
    for (const auto& f : fields.fields()) {
        // Comparing through value() with the record as assigned means the write and the read must
        // agree on every column's position and conversion.
        const QVariant got = FieldTable<R>::value(back, f);
        if (f.column.kind == Kind::AutoNumber)
            QCOMPARE(got.toLongLong(), rowid);
        else
            QCOMPARE(got, FieldTable<R>::value(record, f));
    }
}
} // namespace

class TestFieldTable : public QObject {
    Q_OBJECT
private slots:
    void everyFieldRoundTrips_data();
    void everyFieldRoundTrips();
    void textIsAssignedByTheImportRules();
};

void TestFieldTable::everyFieldRoundTrips_data() {
    QTest::addColumn<QString>("table");
    for (const char* table : {"Table1", "Emprunteurs", "Inventaire", "identification", "Table2"})
        QTest::newRow(table) << table;
}

void TestFieldTable::everyFieldRoundTrips() {
    QFETCH(QString, table);
    TestLibrary t;
    if (table == "Table1")
        roundTrip<Item>(t.db);
    else if (table == "Emprunteurs")
        roundTrip<Borrower>(t.db);
    else if (table == "Inventaire")
        roundTrip<Equipment>(t.db);
    else if (table == "identification")
        roundTrip<SchoolRow>(t.db);
    else
        roundTrip<Table2Row>(t.db);
}

void TestFieldTable::textIsAssignedByTheImportRules() {
    const FieldTable<Item>& fields = Item::fields();
    Item item;
    // The lower-case name matches Prix_Client, and the padded comma decimal reads as 12.5.
    fields.assign(item, "prix_client", " 12,50 "); // columns named without regard to case
    fields.assign(item, "Empruntable", "Oui");
    fields.assign(item, "DateRetour", "05/01/2025");
    fields.assign(item, "NbrExemplaire", "3");
    QCOMPARE(item.Prix_Client, 12.5);
    QVERIFY(item.Empruntable);
    QCOMPARE(item.DateRetour, QDate(2025, 1, 5));
    QCOMPARE(item.NbrExemplaire, 3);
    try {
        // 31 February does not exist, so assign throws a DatabaseError that names the column and
        // the value.
        fields.assign(item, "DateRetour", "31/02/2024");
        QFAIL("an impossible date was taken");
    } catch (const DatabaseError& e) {
        QCOMPARE(e.message(), QString::fromUtf8("DateRetour : valeur « 31/02/2024 » illisible"));
    }
    QCOMPARE(item.DateRetour, QDate(2025, 1, 5)); // left as it was
    // An unknown column name throws too.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, fields.assign(item, "NoSuchColumn", "1"));
}

PRETALIS_TEST(TestFieldTable)
#include "tst_FieldTable.moc"
