#include "core/AppPaths.h"
#include "core/ReferenceLists.h"
#include "support/Files.h"
#include "support/TestRegistry.h"

#include <QTemporaryDir>
#include <QtTest>

class TestReferenceLists : public QObject {
    Q_OBJECT
private slots:
    void storagePlacesAreThePhotosOnly();
};

void TestReferenceLists::storagePlacesAreThePhotosOnly() {
    QTemporaryDir root;
    AppPaths paths(root.path());
    const QString places = paths.path(AppPaths::PlacesDir);
    QVERIFY(TestFiles::write(places + "/Etagere 3.jpg"));
    QVERIFY(TestFiles::write(places + "/.Coin lecture.jpg")); // hidden, but the school's own
    QVERIFY(TestFiles::write(places + "/.Bac.jpg.pretalis-tmp.a1B2c3")); // being written
    QVERIFY(QDir().mkpath(places + "/Sous-dossier"));
    QCOMPARE(ReferenceLists::storagePlaces(paths),
             QStringList({".Coin lecture.jpg", "Etagere 3.jpg"}));
}

PRETALIS_TEST(TestReferenceLists)
#include "tst_ReferenceLists.moc"
