/*
 * Exercises EquipmentStore insert, find and update on the Inventaire table. Each insert returns
 * the row's "N°" value, and later inserts get higher numbers. Type is cut to 50 characters. Yes/no
 * and date fields survive a round trip, an invalid QDate is stored and read back as no date,
 * update changes only its own row, and find on a number never inserted gives an empty result.
 */
#include "db/Database.h"
#include "db/EquipmentStore.h"
#include "support/TestLibrary.h"
#include "support/TestRegistry.h"

#include <QtTest>

class TestEquipmentStore : public QObject {
    Q_OBJECT
private slots:
    void insertFindUpdate();
};

void TestEquipmentStore::insertFindUpdate() {
    TestLibrary t;
    Equipment projector;
    // Type is 60 characters long, so it comes back cut to 50.
    projector.Type = QString(60, 'T'); // 50 wide
    projector.Genre = "Vidéo";
    projector.Nom = "Vidéoprojecteur de l'atelier";
    projector.Nombre = "1";
    projector.Lieu = "Salle 12";
    projector.Empruntable = true;
    projector.CodeBarre = "*I7*";
    projector.DateCreation = QDate(2024, 9, 2);
    projector.Prix = "350";
    const qint64 number = EquipmentStore::insert(t.db, projector);
    Equipment other;
    other.Nom = "Appareil photo";
    const qint64 otherNumber = EquipmentStore::insert(t.db, other);
    QVERIFY(otherNumber > number);
    // The column name contains a non-ASCII character, so the SQL is built with fromUtf8 and the
    // name is double-quoted.
    QCOMPARE(t.db.scalar(QString::fromUtf8("SELECT \"N°\" FROM Inventaire WHERE Nom = ?"),
                         {projector.Nom})
                 .toLongLong(),
             number);

    Equipment found = *EquipmentStore::find(t.db, number);
    QCOMPARE(found.number, number);
    QCOMPARE(found.Type, QString(50, 'T'));
    QCOMPARE(found.Nom, projector.Nom);
    QVERIFY(found.Empruntable);
    QCOMPARE(found.DateCreation, QDate(2024, 9, 2));
    QVERIFY(!found.DateEmprunt.isValid());

    found.Emprunteur = "DUPONT Léa";
    found.DateEmprunt = QDate(2024, 12, 2);
    found.DateRetourEnvisagee = QDate(2024, 12, 16);
    found.Empruntable = false;
    // Clearing a date that was set must also work through update.
    found.DateCreation = QDate(); // no date
    EquipmentStore::update(t.db, found);
    const Equipment back = *EquipmentStore::find(t.db, number);
    QCOMPARE(back.Emprunteur, QString("DUPONT Léa"));
    QCOMPARE(back.DateEmprunt, QDate(2024, 12, 2));
    QCOMPARE(back.DateRetourEnvisagee, QDate(2024, 12, 16));
    QVERIFY(!back.Empruntable);
    QVERIFY(!back.DateCreation.isValid());
    // The other row is untouched by the update.
    QCOMPARE(EquipmentStore::find(t.db, otherNumber)->Nom, QString("Appareil photo"));
    // No row with this number was ever inserted.
    QVERIFY(!EquipmentStore::find(t.db, otherNumber + 1));
}

PRETALIS_TEST(TestEquipmentStore)
#include "tst_EquipmentStore.moc"
