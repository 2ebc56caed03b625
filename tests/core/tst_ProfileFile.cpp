#include "core/ProfileFile.h"
#include "support/Files.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestProfileFile : public QObject {
    Q_OBJECT
private slots:
    void savingKeepsWhatItDoesNotKnow();
    void valuesCannotCreateKeys();
    void newFilesAreForTheOwnerOnly();
};

void TestProfileFile::savingKeepsWhatItDoesNotKnow() {
    QTemporaryDir dir;
    const QString path = dir.path() + "/fichier.ini";
    QVERIFY(TestFiles::write(
        path, "; commentaire\r\n[Amazonbool]\r\nAmazonbool=true\r\n\r\n[Inconnue]\r\nCle=Valeur\r\n"
              "[ChasseLivrebool]\r\nChasseLivrebool=true\r\nAutre=x\r\n"));
    ProfileFile file(path);
    QVERIFY(file.load());
    file.setValue("amazonbool", "AMAZONBOOL", "1");
    file.setValue("ChasseLivreBool", "ChasseLivreBool", "0");
    file.setValue("Inconnue", "Nouvelle", "2");
    file.setValue("FTP", "HoteFTP", "ftp.ecole.fr");
    QVERIFY(file.save());
    QCOMPARE(TestFiles::read(path),
             QByteArray(
                 "; commentaire\r\n[Amazonbool]\r\nAmazonbool=1\r\n\r\n[Inconnue]\r\nCle=Valeur\r\n"
                 "Nouvelle=2\r\n[ChasseLivrebool]\r\nChasseLivrebool=0\r\nAutre=x\r\n"
                 "[FTP]\r\nHoteFTP=ftp.ecole.fr\r\n"));
}

void TestProfileFile::valuesCannotCreateKeys() {
    ProfileFile file;
    file.setValue("mail", "MDPBCD", "secret\r\n[Mots de passe]\nMDP_Administrateur=");
    QCOMPARE(file.lines().size(), 2);
    QVERIFY(!file.contains("Mots de passe", "MDP_Administrateur"));
    QCOMPARE(file.value("mail", "MDPBCD"), QString("secret [Mots de passe] MDP_Administrateur="));
}

void TestProfileFile::newFilesAreForTheOwnerOnly() {
    QTemporaryDir dir;
    ProfileFile file(dir.path() + "/fichier.ini");
    file.setValue("Mots de passe", "MDP_Administrateur", "x");
    QVERIFY(file.save());
    const QFileDevice::Permissions p = QFile::permissions(file.path());
    QVERIFY(p & QFileDevice::ReadOwner);
    QVERIFY(!(p & (QFileDevice::ReadGroup | QFileDevice::ReadOther)));
}

PRETALIS_TEST(TestProfileFile)
#include "tst_ProfileFile.moc"
