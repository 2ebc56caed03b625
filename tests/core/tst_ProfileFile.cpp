/*
 * Checks ProfileFile, which reads and writes INI text. load tells a missing file, an empty
 * success, from one that exists but cannot be read, which fails and blocks any later save. Saving
 * changes values in place and keeps comments, blank lines, unknown sections and the file's own
 * spelling, while matching sections and keys without regard to case; new sections go at the end.
 * Values cannot carry line breaks, new files get owner-only rights, and text goes back with CRLF
 * in the encoding it was read in.
 */
#include "core/ProfileFile.h"
#include "support/Files.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

class TestProfileFile : public QObject {
    Q_OBJECT
private slots:
    void loadTellsMissingFromUnreadable_data();
    void loadTellsMissingFromUnreadable();
    void savingKeepsWhatItDoesNotKnow();
    void valuesCannotCreateKeys();
    void newFilesAreForTheOwnerOnly();
    void writtenBackInTheEncodingItWasRead_data();
    void writtenBackInTheEncodingItWasRead();
};

// loaded is what load returns and exists what exists() says afterwards; only the missing row loads
// without existing.
void TestProfileFile::loadTellsMissingFromUnreadable_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<bool>("exists");
    QTest::newRow("missing: a first start") << "missing" << true << false;
    QTest::newRow("readable") << "readable" << true << true;
    QTest::newRow("a folder of that name") << "folder" << false << true;
    QTest::newRow("no right to read it") << "no rights" << false << true;
    QTest::newRow("no right to look in its folder") << "hidden by folder" << false << true;
    QTest::newRow("an I/O error") << "io error" << false << true;
}

void TestProfileFile::loadTellsMissingFromUnreadable() {
    QFETCH(QString, kind);
    QFETCH(bool, loaded);
    QFETCH(bool, exists);
    // The superuser ignores permission bits, so the two rights rows could not fail to read.
    if ((kind == "no rights" || kind == "hidden by folder") && ::geteuid() == 0)
        QSKIP("the superuser reads whatever the rights say");
    QTemporaryDir dir;
    QString path = dir.path() + "/fichier.ini";
    const QByteArray content = "[Mots de passe]\r\nMDP_Administrateur=secret\r\n";
    if (kind == "readable" || kind == "no rights")
        QVERIFY(TestFiles::write(path, content));
    if (kind == "no rights")
        QVERIFY(QFile::setPermissions(path, QFile::WriteOwner));
    if (kind == "folder")
        QVERIFY(QDir().mkpath(path));
    if (kind == "hidden by folder") {
        path = dir.path() + "/Pretalis/fichier.ini";
        QVERIFY(TestFiles::write(path, content));
        QVERIFY(
            QFile::setPermissions(dir.path() + "/Pretalis", QFile::ReadOwner | QFile::WriteOwner));
    }
    if (kind == "io error")
        path = "/proc/self/mem"; // opens, then every read fails

    ProfileFile file(path);
    const Outcome outcome = file.load();
    QCOMPARE(bool(outcome), loaded);
    QCOMPARE(file.exists(), exists);
    if (loaded) {
        QCOMPARE(file.value("Mots de passe", "MDP_Administrateur"),
                 QString(exists ? "secret" : ""));
        return;
    }
    QVERIFY(outcome.text().contains(path));
    // What cannot be read is never replaced by defaults.
    file.setLines({"[Mots de passe]", "MDP_Administrateur="});
    QVERIFY(!file.save());
    // Rights are given back so the first content can be read and compared, and so the temporary
    // folder can be removed.
    QFile::setPermissions(dir.path() + "/Pretalis",
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    if (kind == "folder")
        QVERIFY(QFileInfo(path).isDir());
    else if (kind != "io error")
        QCOMPARE(TestFiles::read(path), content);
}

// setValue finds the first section and key from any spelling, yet the file keeps its own. A key
// new to a known section goes right after that section's last line, here after Cle=Valeur and
// before the next section, and an unknown section is added at the end. The comment and blank line
// survive.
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

// setValue turns line breaks into blanks, so a value cannot start a new section or key. CRLF
// becomes one space and a lone LF another, and the empty ProfileFile gains just the section line
// and the key line.
void TestProfileFile::valuesCannotCreateKeys() {
    ProfileFile file;
    file.setValue("mail", "MDPBCD", "secret\r\n[Mots de passe]\nMDP_Administrateur=");
    QCOMPARE(file.lines().size(), 2);
    QVERIFY(!file.contains("Mots de passe", "MDP_Administrateur"));
    QCOMPARE(file.value("mail", "MDPBCD"), QString("secret [Mots de passe] MDP_Administrateur="));
}

// The file is made by save, with no read right for group or others.
void TestProfileFile::newFilesAreForTheOwnerOnly() {
    QTemporaryDir dir;
    ProfileFile file(dir.path() + "/fichier.ini");
    file.setValue("Mots de passe", "MDP_Administrateur", "x");
    QVERIFY(file.save());
    const QFileDevice::Permissions p = QFile::permissions(file.path());
    QVERIFY(p & QFileDevice::ReadOwner);
    QVERIFY(!(p & (QFileDevice::ReadGroup | QFileDevice::ReadOther)));
}

// Each row is the file before and after setting PretDefautTexte to été. UTF-8 stays UTF-8 and
// keeps its byte order mark, single-byte text stays single-byte, and LF line ends come back as
// CRLF.
void TestProfileFile::writtenBackInTheEncodingItWasRead_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("utf-8") << QByteArray("[Pr\xC3\xAAt]\r\nPretDefautTexte=\r\n")
                           << QByteArray("[Pr\xC3\xAAt]\r\nPretDefautTexte=\xC3\xA9t\xC3\xA9\r\n");
    QTest::newRow("utf-8 with BOM")
        << QByteArray("\xEF\xBB\xBF[Pr\xC3\xAAt]\nPretDefautTexte=\n")
        << QByteArray("\xEF\xBB\xBF[Pr\xC3\xAAt]\r\nPretDefautTexte=\xC3\xA9t\xC3\xA9\r\n");
    QTest::newRow("windows-1252") << QByteArray("[Pr\xEAt]\r\nPretDefautTexte=\r\n")
                                  << QByteArray("[Pr\xEAt]\r\nPretDefautTexte=\xE9t\xE9\r\n");
    // Plain ASCII reads the same either way; other installations expect Windows-1252.
    QTest::newRow("ascii") << QByteArray("[Pret]\r\nPretDefautTexte=\r\n")
                           << QByteArray("[Pret]\r\nPretDefautTexte=\xE9t\xE9\r\n");
}

void TestProfileFile::writtenBackInTheEncodingItWasRead() {
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    const QString path = dir.path() + "/fichier.ini";
    QVERIFY(TestFiles::write(path, before));
    ProfileFile file(path);
    QVERIFY(file.load());
    // The section name is taken from between the first line's brackets, so each row's own spelling
    // is used: [Pret] has size 6, and mid(1, 4) gives Pret.
    file.setValue(file.lines().first().mid(1, file.lines().first().size() - 2), "PretDefautTexte",
                  QString::fromUtf8("été"));
    QVERIFY(file.save());
    QCOMPARE(TestFiles::read(path), after);
}

PRETALIS_TEST(TestProfileFile)
#include "tst_ProfileFile.moc"
