#include "core/AppPaths.h"
#include "core/Installation.h"
#include "support/Files.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {
int modeOf(const QString& path) {
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}
} // namespace

class TestInstallation : public QObject {
    Q_OBJECT
private slots:
    void templateCopyAddsOnlyMissingFiles();
    void everythingForTheOwnerOnly();
    void aFileInThePlaceOfTheDataFolderFails();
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

void TestInstallation::everythingForTheOwnerOnly() {
    QTemporaryDir tmpl;
    QVERIFY(TestFiles::write(tmpl.path() + "/GENRE.TXT", "Roman\r\n"));
    QVERIFY(TestFiles::write(tmpl.path() + "/Reserve/No_picture.jpg", "jpeg"));
    QTemporaryDir root;
    AppPaths paths(root.path() + "/Pretalis", tmpl.path());
    const Installation::Result result = Installation::prepare(paths);
    QVERIFY2(result.outcome, qPrintable(result.outcome.text()));
    QCOMPARE(modeOf(paths.dataDir()), 0700);
    for (const QString& folder : AppPaths::folders())
        QCOMPARE(modeOf(paths.path(folder)), 0700);
    // Like every other file of the data folder, whatever the template's own modes.
    QCOMPARE(modeOf(paths.path("GENRE.TXT")), 0600);
    QCOMPARE(modeOf(paths.path("Reserve/No_picture.jpg")), 0600);
    QCOMPARE(QDir(paths.path("Reserve"))
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"No_picture.jpg"});
}

void TestInstallation::aFileInThePlaceOfTheDataFolderFails() {
    QTemporaryDir root;
    QVERIFY(TestFiles::write(root.path() + "/Pretalis", "not a folder"));
    const Installation::Result result = Installation::prepare(AppPaths(root.path() + "/Pretalis"));
    QCOMPARE(result.failed, QStringList{root.path() + "/Pretalis"});
    QVERIFY(!result.outcome);
    QVERIFY(result.outcome.text().contains(root.path() + "/Pretalis"));
}

PRETALIS_TEST(TestInstallation)
#include "tst_Installation.moc"
