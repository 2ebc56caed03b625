#include "core/AppPaths.h"
#include "core/Installation.h"
#include "support/Files.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestInstallation : public QObject {
    Q_OBJECT
private slots:
    void templateCopyAddsOnlyMissingFiles();
};

void TestInstallation::templateCopyAddsOnlyMissingFiles() {
    QTemporaryDir tmpl;
    QVERIFY(TestFiles::write(tmpl.path() + "/GENRE.txt", "Roman\r\n"));
    QVERIFY(TestFiles::write(tmpl.path() + "/Reserve/No_picture.jpg", "jpeg"));
    QVERIFY(TestFiles::write(tmpl.path() + "/Languages/francais.txt", "Fichier\r\n"));
    QTemporaryDir root;
    AppPaths paths(root.path() + "/Pretalis", tmpl.path());
    QVERIFY(
        TestFiles::write(root.path() + "/Pretalis/genre.TXT", "Mes genres\r\n")); // other spelling
    QVERIFY(TestFiles::write(root.path() + "/Pretalis/Languages/francais.txt",
                             "Modifié\r\n")); // edited by user

    const Installation::Result first = Installation::prepare(paths);
    QCOMPARE(first.copied, 1);
    QVERIFY(first.failed.isEmpty());
    QCOMPARE(TestFiles::read(root.path() + "/Pretalis/Reserve/No_picture.jpg"), QByteArray("jpeg"));
    QCOMPARE(TestFiles::read(root.path() + "/Pretalis/genre.TXT"), QByteArray("Mes genres\r\n"));
    QVERIFY(!QFile::exists(root.path() + "/Pretalis/GENRE.txt"));
    QCOMPARE(TestFiles::read(root.path() + "/Pretalis/Languages/francais.txt"),
             QByteArray("Modifié\r\n"));
    QCOMPARE(Installation::prepare(paths).copied, 0);
}

PRETALIS_TEST(TestInstallation)
#include "tst_Installation.moc"
