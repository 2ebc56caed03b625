#include "db/BorrowerStore.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/EquipmentStore.h"
#include "db/ItemStore.h"
#include "db/Schema.h"
#include "support/TestLibrary.h"
#include "support/TestRegistry.h"

#include <QtTest>

#include <sqlite3.h>

namespace {
// Each column as SQLite itself describes it: name, declared type, and PK for the automatic
// number.
QStringList columnsOf(Database& db, const QString& table) {
    QStringList columns;
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?)"), {table});
    while (q.next())
        columns << q.value(0).toString() + ' ' + q.value(1).toString() +
                       (q.value(2).toInt() ? " PK" : "");
    return columns;
}

// The shape of a file as SQLite sees it: each table's columns with their declared type,
// NOT NULL, default, key, collation and automatic numbering, and each index's columns.
QStringList shapeOf(Database& db) {
    QStringList shape;
    // Ordering by type then name puts every index line before every table line, so two files with
    // the same objects give the same list; the NOT LIKE filter drops SQLite's own objects such as
    // sqlite_sequence and automatic indexes.
    QSqlQuery objects = db.exec("SELECT type, name, tbl_name FROM sqlite_master "
                                "WHERE name NOT LIKE 'sqlite%' ORDER BY type, name");
    while (objects.next()) {
        const QString name = objects.value(1).toString();
        // tbl_name is the table an index belongs to; for a table row it is the table's own name.
        if (objects.value(0).toString() == "index") {
            QStringList columns;
            QSqlQuery q = db.exec("SELECT name, coll, \"desc\" FROM pragma_index_xinfo(?) "
                                  "WHERE key = 1 ORDER BY seqno",
                                  {name});
            while (q.next())
                columns << QStringList{q.value(0).toString(), q.value(1).toString(),
                                       q.value(2).toString()}
                               .join(' ');
            // An index line reads "index name on table (column collation desc, ...)"; continue
            // skips the column pass below, which only applies to tables.
            shape << QStringLiteral("index %1 on %2 (%3)")
                         .arg(name, objects.value(2).toString(), columns.join(", "));
            continue;
        }
        QSqlQuery q = db.exec(
            "SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?)", {name});
        while (q.next()) {
            const char* collation = nullptr;
            int autoincrement = 0;
            if (sqlite3_table_column_metadata(db.handle(), "main", name.toUtf8().constData(),
                                              q.value(0).toString().toUtf8().constData(), nullptr,
                                              &collation, nullptr, nullptr,
                                              &autoincrement) != SQLITE_OK)
                collation = "?";
            // All attributes of a column go into one string, so two files differ in the comparison
            // as soon as any declared type, NOT NULL flag, default, key position, collation or
            // AUTOINCREMENT flag differs.
            shape << QStringLiteral("%1.%2 %3 notnull=%4 default=%5 pk=%6 %7 autoincrement=%8")
                         .arg(name, q.value(0).toString(), q.value(1).toString(),
                              q.value(2).toString(), q.value(3).toString(), q.value(4).toString(),
                              QString::fromUtf8(collation))
                         .arg(autoincrement);
        }
    }
    return shape;
}
} // namespace

// Each slot that touches a file builds its own TestLibrary, so no test sees rows or a version left
// by another.
class TestSchema : public QObject {
    Q_OBJECT
private slots:
    void tablesHaveTheirColumnsTypesAndWidths_data();
    void tablesHaveTheirColumnsTypesAndWidths();
    void schemaStaysReadableAndIndexed();
    void reopeningChangesNothing();
    void versionOneFileEndsAsANewOne();
    void newerFileIsRefused();
    void cutByTableAndColumnName();
};

void TestSchema::tablesHaveTheirColumnsTypesAndWidths_data() {
    // Written out from the record descriptions, not from the program: a changed width or type
    // must show here. Langue and Sexe are 50 wide and identification's texts 255 by choice.
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("columns");
    // The order of each list matters: columnsOf keeps SQLite's declaration order, so a moved
    // column fails as surely as a changed type or width.
    QTest::newRow("Table1") << "Table1"
                            << QStringList{"NumLivre INTEGER PK",
                                           "Titre VARCHAR(80)",
                                           "Isbn13 VARCHAR(50)",
                                           "Isbn10 VARCHAR(20)",
                                           "Auteur VARCHAR(50)",
                                           "Editeur VARCHAR(50)",
                                           "Type VARCHAR(50)",
                                           "Genre VARCHAR(50)",
                                           "Resume TEXT",
                                           "Pages VARCHAR(20)",
                                           "Date_parution VARCHAR(40)",
                                           "Images VARCHAR(255)",
                                           "CodeBarres VARCHAR(20)",
                                           "IMP_CodeBarres BOOLEAN",
                                           "NbrExemplaire SMALLINT",
                                           "MaxExemplaire BOOLEAN",
                                           "Empruntable BOOLEAN",
                                           "LieuRangement VARCHAR(50)",
                                           "Photo_rangement VARCHAR(50)",
                                           "Descripteur VARCHAR(255)",
                                           "Proprio VARCHAR(50)",
                                           "Mot_Cle VARCHAR(50)",
                                           "Lien_pedago VARCHAR(255)",
                                           "Prix_Client CURRENCY",
                                           "Langue VARCHAR(50)",
                                           "Emprunte BOOLEAN",
                                           "EmpNom VARCHAR(20)",
                                           "EmpPrenom VARCHAR(20)",
                                           "EmpClasse VARCHAR(20)",
                                           "NumEmprunteur INTEGER",
                                           "DateEmprunt DATE",
                                           "DateRetour DATE",
                                           "NbreFoisEmprunte VARCHAR(10)"};
    QTest::newRow("Emprunteurs") << "Emprunteurs"
                                 << QStringList{
                                        "NumEmprunteur INTEGER PK",  "EmpNom VARCHAR(20)",
                                        "EmpPrenom VARCHAR(20)",     "Classe VARCHAR(20)",
                                        "NumINE VARCHAR(15)",        "NumINE_EAN13 VARCHAR(15)",
                                        "NbrEmpruntsTotal INTEGER",  "NbrEmpruntsEnCours INTEGER",
                                        "NbrEmpruntsMax INTEGER",    "NimImage VARCHAR(50)",
                                        "Etablissement VARCHAR(50)", "Mail VARCHAR(50)",
                                        "Niveau VARCHAR(10)",        "RNE VARCHAR(15)",
                                        "NumRNE VARCHAR(20)",        "Sexe VARCHAR(50)"};
    // The key column's name holds a non-ASCII character, so it is built with fromUtf8.
    QTest::newRow("Inventaire") << "Inventaire"
                                << QStringList{QString::fromUtf8("N° INTEGER PK"),
                                               "Type VARCHAR(50)",
                                               "Genre VARCHAR(255)",
                                               "Nom VARCHAR(255)",
                                               "Nombre VARCHAR(255)",
                                               "Lieu VARCHAR(255)",
                                               "FichierPhoto VARCHAR(255)",
                                               "Empruntable BOOLEAN",
                                               "CodeBarre VARCHAR(255)",
                                               "Remarques VARCHAR(255)",
                                               "DateEmprunt DATE",
                                               "DateRetourEnvisagee DATE",
                                               "Emprunteur VARCHAR(255)",
                                               "DateCreation DATE",
                                               "Prix VARCHAR(255)",
                                               "Proprietaire VARCHAR(255)",
                                               "Entretien VARCHAR(255)",
                                               "Descripteurs VARCHAR(255)"};
    // No entry ends in PK: identification declares no primary key column, so its rows carry only
    // SQLite's implicit rowid.
    QTest::newRow("identification") << "identification"
                                    << QStringList{"NUMERO VARCHAR(255)", "Nom VARCHAR(255)",
                                                   "Ville VARCHAR(255)", "F5 VARCHAR(255)"};
    // Table2 shares many names with Table1 but in another order, with NumLivre fourth, and ends in
    // Descripteur1 rather than Descripteur.
    QTest::newRow("Table2") << "Table2"
                            << QStringList{"Titre VARCHAR(80)",
                                           "Auteur VARCHAR(50)",
                                           "Editeur VARCHAR(50)",
                                           "NumLivre INTEGER PK",
                                           "Type VARCHAR(50)",
                                           "Genre VARCHAR(50)",
                                           "MaxExemplaire BOOLEAN",
                                           "NbrExemplaire SMALLINT",
                                           "Images VARCHAR(255)",
                                           "Isbn13 VARCHAR(50)",
                                           "Pages VARCHAR(20)",
                                           "Date_parution VARCHAR(40)",
                                           "CodeBarres VARCHAR(20)",
                                           "IMP_CodeBarres BOOLEAN",
                                           "EmpNom VARCHAR(20)",
                                           "EmpPrenom VARCHAR(20)",
                                           "NumEmprunteur INTEGER",
                                           "DateEmprunt DATE",
                                           "DateRetour DATE",
                                           "Empruntable BOOLEAN",
                                           "LieuRangement VARCHAR(50)",
                                           "Photo_rangement VARCHAR(50)",
                                           "Resume TEXT",
                                           "Descripteur1 VARCHAR(50)"};
}

void TestSchema::tablesHaveTheirColumnsTypesAndWidths() {
    QFETCH(QString, table);
    QFETCH(QStringList, columns);
    TestLibrary t;
    // A fresh file per data row; on failure QCOMPARE reports where the two lists part, showing
    // which column drifted.
    QCOMPARE(columnsOf(t.db, table), columns);
}

void TestSchema::schemaStaysReadableAndIndexed() {
    TestLibrary t;
    QStringList tables;
    // ORDER BY uses binary comparison here, which sorts upper-case names first; that is why
    // identification comes last in the expected list.
    QSqlQuery q = t.db.exec("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT "
                            "LIKE 'sqlite%' ORDER BY name");
    while (q.next())
        tables << q.value(0).toString();
    QCOMPARE(
        tables,
        QString("Emprunteurs,Inventaire,JournalEnAttente,Table1,Table2,identification").split(','));
    // A new file already carries the current Schema::Version, so reopening it needs no upgrade.
    QCOMPARE(t.db.userVersion(), Schema::Version);
    // Readable by other SQLite tools: no custom collation in the stored schema.
    const QString sql = t.db.scalar("SELECT group_concat(sql, ' ') FROM sqlite_master").toString();
    QVERIFY(!sql.contains("COLLATE FR", Qt::CaseInsensitive));
    // The desk's look-up by code uses an index.
    QSqlQuery plan = t.db.exec("EXPLAIN QUERY PLAN SELECT * FROM Table1 WHERE Isbn13 = ?", {"1"});
    QVERIFY(plan.next());
    // Column 3 of an EXPLAIN QUERY PLAN row is its detail text, which names an index when one is
    // used and shows SCAN otherwise; it is printed on failure.
    QVERIFY2(plan.value(3).toString().contains("INDEX"), qPrintable(plan.value(3).toString()));
}

// Closing and opening the same path must neither lose the row nor change the version, so opening a
// current file leaves its content as it was.
void TestSchema::reopeningChangesNothing() {
    TestLibrary t;
    Item item;
    item.Titre = "Le Petit Prince";
    item.Isbn13 = "9782070612758";
    // The returned id is the key that find takes after the reopen.
    const qint64 id = ItemStore::insert(t.db, item);
    t.db.close();
    t.db.open(t.paths.database());
    QCOMPARE(ItemStore::find(t.db, id)->Titre, QString("Le Petit Prince"));
    QCOMPARE(t.db.userVersion(), Schema::Version);
}

void TestSchema::versionOneFileEndsAsANewOne() {
    TestLibrary fresh; // a new file, made from today's field tables
    // The fixture is copied into a temporary directory so the upgrade writes to a throwaway copy,
    // and owner read and write permission is set so opening can rewrite it.
    QTemporaryDir dir;
    const QString path = dir.filePath("Test1.bib");
    // FIXTURES_DIR is a string macro joined with the literal at compile time.
    QVERIFY(QFile::copy(QStringLiteral(FIXTURES_DIR "/Test1_version1.bib"), path));
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    Database old;
    old.open(path);
    // Opening alone brings the old file to the current version; no separate upgrade call is made.
    QCOMPARE(old.userVersion(), Schema::Version);
    const QStringList shape = shapeOf(fresh.db);
    // These two counts guard the final comparison: if shapeOf saw nothing, both lists would be
    // empty and still compare equal. Five key columns and as many index lines as Schema::indexes()
    // declares show that tables and indexes were read.
    QCOMPARE(shape.filter(" pk=1 ").size(), 5); // every table and every index is in view
    QCOMPARE(shape.filter(QRegularExpression("^index ")).size(), int(Schema::indexes().size()));
    // The upgraded file must match the fresh one on every type, default, key, collation and index
    // column, not only on column names.
    QCOMPARE(shapeOf(old), shape);

    // Its rows read through today's records, and its numbers go on.
    const Item item = *ItemStore::find(old, 1);
    QCOMPARE(item.Titre, QString("L'école des loisirs"));
    QCOMPARE(item.CodeBarres, QString("9AH0GBC*bhcfhi+"));
    QVERIFY(item.MaxExemplaire && item.Empruntable && item.IMP_CodeBarres);
    QCOMPARE(item.Prix_Client, 12.5);
    QCOMPARE(item.NumEmprunteur, 1);
    QCOMPARE(item.DateRetour, QDate(2024, 12, 23));
    QCOMPARE(BorrowerStore::find(old, 1)->Classe, QString("CM1 A"));
    QCOMPARE(EquipmentStore::find(old, 1)->DateCreation, QDate(2024, 9, 2));
    // The next insert gets key 2, right after the fixture's row 1, so the upgrade kept the
    // automatic numbering going.
    QCOMPARE(ItemStore::insert(old, Item()), 2);
}

void TestSchema::newerFileIsRefused() {
    TestLibrary t;
    // Stamping a version one above the supported one and reopening must throw DatabaseError rather
    // than open the file.
    t.db.setUserVersion(Schema::Version + 1);
    t.db.close();
    QVERIFY_THROWS_EXCEPTION(DatabaseError, t.db.open(t.paths.database()));
}

void TestSchema::cutByTableAndColumnName() {
    // The lower-case names still find Table1's Titre column and its width of 80, so a 90-character
    // text is cut to 80; the lookup ignores case in both names.
    QCOMPARE(Schema::cut("table1", "titre", QString(90, 'x')).size(), 80);
}

PRETALIS_TEST(TestSchema)
#include "tst_Schema.moc"
