/*
 * Tests the three CatalogueUpkeep passes on a fresh TestLibrary in each test: cover-name
 * normalising, removal of untitled items and copy renumbering. Each test builds rows with add(),
 * runs a pass, and checks the rows through ItemStore::find or plain SQL. Running a pass a second
 * time must report 0 changes. A Progress that is cancelled before the pass starts makes each of
 * the three passes return 0 and leave the rows as they were. An ordinary Progress gets a label
 * while its pass runs.
 */
#include "core/Progress.h"
#include "db/CatalogueUpkeep.h"
#include "db/Database.h"
#include "db/ItemStore.h"
#include "support/TestLibrary.h"
#include "support/TestRegistry.h"

#include <QtTest>

namespace {
// Inserts a "LIVRE" item with the given title, codes and cover name, and returns the NumLivre that
// ItemStore::insert gives it. isbn10 and images default to empty text.
qint64 add(Database& db, const QString& titre, const QString& isbn13, const QString& isbn10 = {},
           const QString& images = {}) {
    Item i;
    i.Titre = titre;
    i.Isbn13 = isbn13;
    i.Isbn10 = isbn10;
    i.Images = images;
    i.Type = "LIVRE";
    return ItemStore::insert(db, i);
}
} // namespace

class TestCatalogueUpkeep : public QObject {
    Q_OBJECT
private slots:
    void coverNamesFollowTheirCode_data();
    void coverNamesFollowTheirCode();
    void untitledItemsAreRemoved_data();
    void untitledItemsAreRemoved();
    void copiesAreRenumberedPerTitle();
    void passStoppedBeforeItStartsChangesNothing();

private:
    // Shared by every test and never cancelled, so each pass runs over the whole table.
    Progress m_progress; // nobody asks these to stop
};

// The expected cover name is Isbn13 plus a lower-case ".jpg", whatever name was stored before. In
// the 379 and 378 rows, Isbn10 with its asterisks removed follows an underscore, so "*12345*"
// gives "3791234567890_12345.jpg". The internal-number row is already right and must stay
// unchanged.
void TestCatalogueUpkeep::coverNamesFollowTheirCode_data() {
    QTest::addColumn<QString>("isbn13");
    QTest::addColumn<QString>("isbn10");
    QTest::addColumn<QString>("images");
    QTest::addColumn<QString>("expected");
    QTest::newRow("book") << "9782070612758"
                          << "2070612759"
                          << ""
                          << "9782070612758.jpg";
    QTest::newRow("other name") << "9782070612758"
                                << ""
                                << "autre.jpg"
                                << "9782070612758.jpg";
    QTest::newRow("capital extension") << "9782070612758"
                                       << ""
                                       << "9782070612758.JPG"
                                       << "9782070612758.jpg";
    QTest::newRow("internal number") << "00042"
                                     << ""
                                     << "00042.jpg"
                                     << "00042.jpg";
    QTest::newRow("periodical 379") << "3791234567890"
                                    << "*12345*"
                                    << ""
                                    << "3791234567890_12345.jpg";
    QTest::newRow("periodical 378") << "3781234567890"
                                    << "7"
                                    << "3781234567890.jpg"
                                    << "3781234567890_7.jpg";
}

void TestCatalogueUpkeep::coverNamesFollowTheirCode() {
    QFETCH(QString, isbn13);
    QFETCH(QString, isbn10);
    QFETCH(QString, images);
    QFETCH(QString, expected);
    TestLibrary t;
    const qint64 id = add(t.db, "Titre", isbn13, isbn10, images);
    // The first call's count is not checked because it differs by row: the internal-number row has
    // nothing to change.
    CatalogueUpkeep::normaliseCoverNames(t.db, m_progress);
    QCOMPARE(ItemStore::find(t.db, id)->Images, expected);
    QCOMPARE(CatalogueUpkeep::normaliseCoverNames(t.db, m_progress),
             0); // stable: nothing left to change
}

// Empty, NULL, whitespace-only (tab, line ends and a no-break space included) and a lone "@" all
// count as no title. A real title survives even when it is padded or starts with "@".
void TestCatalogueUpkeep::untitledItemsAreRemoved_data() {
    QTest::addColumn<QVariant>("titre"); // as stored
    QTest::addColumn<bool>("removed");
    QTest::newRow("empty") << QVariant("") << true;
    QTest::newRow("NULL") << QVariant() << true;
    QTest::newRow("spaces") << QVariant("   ") << true;
    QTest::newRow("tab and line end") << QVariant("\t\r\n ") << true;
    QTest::newRow("no-break space") << QVariant(QString::fromUtf8("\u00A0 ")) << true;
    QTest::newRow("deletion mark") << QVariant("@") << true;
    QTest::newRow("title") << QVariant("Gardé") << false;
    QTest::newRow("title in blanks") << QVariant("  A  ") << false;
    QTest::newRow("mark in a title") << QVariant("@ la plage") << false;
}

void TestCatalogueUpkeep::untitledItemsAreRemoved() {
    QFETCH(QVariant, titre);
    QFETCH(bool, removed);
    TestLibrary t;
    const qint64 kept = add(t.db, "Gardé", "1");
    const qint64 id = add(t.db, "?", "2");
    // The title is first inserted as "?" and then overwritten by raw SQL, so each variant reaches
    // the column exactly as listed, NULL included.
    t.db.exec("UPDATE Table1 SET Titre = ? WHERE NumLivre = ?", {titre, id});
    QCOMPARE(CatalogueUpkeep::removeUntitledItems(t.db, m_progress), removed ? 1 : 0);
    QCOMPARE(bool(ItemStore::find(t.db, id)), !removed);
    // The "Gardé" item shows that the pass deletes only the blank-titled row, so the count is 1 or
    // 0.
    QVERIFY(ItemStore::find(t.db, kept));
}

// Copies of the same exact title are numbered 1, 2, 3 in insertion order, and only the last one
// has MaxExemplaire set. For example, the Zèbre ids added first, third and sixth get 1, 2 and 3,
// and only the sixth gets MaxExemplaire.
void TestCatalogueUpkeep::copiesAreRenumberedPerTitle() {
    TestLibrary t;
    QList<qint64> zebre, alpha, other;
    zebre << add(t.db, "Zèbre", "1");
    alpha << add(t.db, "Alpha", "2");
    zebre << add(t.db, "Zèbre", "1");
    other << add(t.db, "alpha", "3"); // another title: case counts
    alpha << add(t.db, "Alpha", "2");
    zebre << add(t.db, "Zèbre", "1");
    // Every row starts with wrong values, so the pass has to rewrite every copy rather than just
    // confirm them.
    t.db.exec("UPDATE Table1 SET NbrExemplaire = 9, MaxExemplaire = 1");
    CatalogueUpkeep::renumberCopies(t.db, m_progress);

    auto check = [&](const QList<qint64>& ids) {
        for (int i = 0; i < ids.size(); ++i) {
            const Item item = *ItemStore::find(t.db, ids[i]);
            QCOMPARE(item.NbrExemplaire, i + 1);
            // The bool comparison means MaxExemplaire must be true for the last copy and false for
            // all the others.
            QCOMPARE(item.MaxExemplaire, i == ids.size() - 1);
        }
    };
    check(zebre); // also the alphabetically last title
    check(alpha);
    check(other);
    // A second run finds the numbering already right.
    QCOMPARE(CatalogueUpkeep::renumberCopies(t.db, m_progress), 0);
}

void TestCatalogueUpkeep::passStoppedBeforeItStartsChangesNothing() {
    TestLibrary t;
    // The untitled item with a wrong cover name and the two "A" copies numbered 0 give each of the
    // three passes something to do.
    const qint64 id = add(t.db, "", "9782070612758", "", "autre.jpg");
    add(t.db, "A", "1");
    add(t.db, "A", "1");
    t.db.exec("UPDATE Table1 SET NbrExemplaire = 0, MaxExemplaire = 0");
    Progress stopped;
    stopped.cancel();
    QCOMPARE(CatalogueUpkeep::normaliseCoverNames(t.db, stopped), 0);
    QCOMPARE(CatalogueUpkeep::renumberCopies(t.db, stopped), 0);
    QCOMPARE(CatalogueUpkeep::removeUntitledItems(t.db, stopped), 0);
    QCOMPARE(ItemStore::find(t.db, id)->Images, QString("autre.jpg"));
    // All three rows still have NbrExemplaire 0, so the cancelled renumbering wrote nothing.
    QCOMPARE(t.db.scalar("SELECT COUNT(*) FROM Table1 WHERE NbrExemplaire = 0").toInt(), 3);

    Progress watched; // an ordinary pass reports itself as a stage
    // Only the untitled item added first is removed; the two "A" copies keep their title.
    QCOMPARE(CatalogueUpkeep::removeUntitledItems(t.db, watched), 1);
    QVERIFY(!watched.label().isEmpty());
}

PRETALIS_TEST(TestCatalogueUpkeep)
#include "tst_CatalogueUpkeep.moc"
