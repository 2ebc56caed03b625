#include "core/AtomicFile.h"
#include "support/Files.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>

namespace {
// Every entry of a folder, hidden ones included: what a failed write must not leave behind.
QStringList entries(const QString& dir) {
    return QDir(dir).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

int modeOf(const QString& path) {
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Sets the time of the entry itself (not of what a link points to) an hour or a day back.
bool age(const QString& path, int seconds) {
    const struct timespec when = {::time(nullptr) - seconds, 0};
    const struct timespec times[2] = {when, when};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) ==
           0;
}
} // namespace

class TestAtomicFile : public QObject {
    Q_OBJECT
private slots:
    void modeOfNewAndReplacedFiles_data();
    void modeOfNewAndReplacedFiles();
    void replacesWhatALinkPointsTo();
    void failedWritesLeaveTheTargetAndNoTemporary();
    void producerWritesBesideTheUntouchedTarget();
    void copyIsWhole();
    void filesWrittenTogetherChangeTogether();
    void staleTemporaries_data();
    void staleTemporaries();
};

void TestAtomicFile::modeOfNewAndReplacedFiles_data() {
    QTest::addColumn<int>("existingMode"); // -1: no file yet
    QTest::addColumn<bool>("readable");    // the caller asks for a file others may read
    QTest::addColumn<int>("expectedMode");
    QTest::newRow("new, the school's data") << -1 << false << 0600;
    QTest::newRow("new, reference file") << -1 << true << 0644;
    QTest::newRow("replaced keeps its mode") << 0640 << false << 0640;
    QTest::newRow("replaced is not opened up") << 0600 << true << 0600;
}

void TestAtomicFile::modeOfNewAndReplacedFiles() {
    QFETCH(int, existingMode);
    QFETCH(bool, readable);
    QFETCH(int, expectedMode);
    QTemporaryDir dir;
    const QString path = dir.path() + "/Test1_25-12-2024_.bib";
    if (existingMode >= 0) {
        QVERIFY(TestFiles::write(path, "old"));
        QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(existingMode)) == 0);
    }
    const Outcome written = AtomicFile::writeBytes(
        path, "new", readable ? AtomicFile::ReadableMode : AtomicFile::PrivateMode);
    QVERIFY2(written, qPrintable(written.text()));
    QCOMPARE(TestFiles::read(path), QByteArray("new"));
    QCOMPARE(modeOf(path), expectedMode);
    QCOMPARE(entries(dir.path()), QStringList{"Test1_25-12-2024_.bib"});
}

void TestAtomicFile::replacesWhatALinkPointsTo() {
    QTemporaryDir dir;
    QVERIFY(TestFiles::write(dir.path() + "/real/fichier.ini", "old"));
    QVERIFY(QFile::link(dir.path() + "/real/fichier.ini", dir.path() + "/fichier.ini"));
    QVERIFY(AtomicFile::writeBytes(dir.path() + "/fichier.ini", "new"));
    QVERIFY(QFileInfo(dir.path() + "/fichier.ini").isSymLink());
    QCOMPARE(TestFiles::read(dir.path() + "/real/fichier.ini"), QByteArray("new"));
    QCOMPARE(entries(dir.path() + "/real"), QStringList{"fichier.ini"});
}

void TestAtomicFile::failedWritesLeaveTheTargetAndNoTemporary() {
    QTemporaryDir dir;
    const QString target = dir.path() + "/Test1_25-12-2024_.ZIP";
    QVERIFY(TestFiles::write(target, "old archive"));
    QDir().mkpath(dir.path() + "/Listes");
    const QStringList before = entries(dir.path());

    const Outcome intoMissingFolder = AtomicFile::writeBytes(dir.path() + "/none/x.csv", "x");
    QVERIFY(!intoMissingFolder);
    QVERIFY(intoMissingFolder.text().contains(dir.path() + "/none/x.csv"));

    QVERIFY(!AtomicFile::writeBytes(dir.path() + "/Listes", "x")); // a folder of that name
    QVERIFY(QFileInfo(dir.path() + "/Listes").isDir());

    // A producer that stops half-way, as a full disk or a failing library would.
    const Outcome produced = AtomicFile::produce(target, [](const QString& path) {
        QFile partial(path);
        if (!partial.open(QIODevice::WriteOnly) || partial.write("PK\3\4 half") < 0)
            return Outcome::failure("cannot even start");
        return Outcome::failure("libzip failed", "disk full");
    });
    QCOMPARE(produced.detail(), QString("disk full"));

    {
        AtomicFile writer(target);
        QVERIFY(writer.open());
        QVERIFY(writer.write("new archive, never committed"));
    }

    const Outcome fromMissing = AtomicFile::copy(dir.path() + "/missing.bib", target);
    QVERIFY(!fromMissing);
    QVERIFY(fromMissing.text().contains(dir.path() + "/missing.bib"));

    QCOMPARE(TestFiles::read(target), QByteArray("old archive"));
    QCOMPARE(entries(dir.path()), before);
}

void TestAtomicFile::producerWritesBesideTheUntouchedTarget() {
    QTemporaryDir dir;
    const QString target = dir.path() + "/Test1_25-12-2024_.bib";
    QVERIFY(TestFiles::write(target, "old copy"));
    QString seen;
    // Like libzip, the producer writes a file of its own and renames it over the path given.
    const Outcome produced = AtomicFile::produce(target, [&](const QString& path) {
        seen = path;
        if (TestFiles::read(target) != "old copy" || QFileInfo(path).size() != 0)
            return Outcome::failure("target touched or temporary not empty");
        if (!TestFiles::write(path + ".a1B2c3", "new copy") || !QFile::remove(path) ||
            !QFile::rename(path + ".a1B2c3", path))
            return Outcome::failure("cannot write");
        return Outcome::ok();
    });
    QVERIFY2(produced, qPrintable(produced.text()));
    QCOMPARE(QFileInfo(seen).absolutePath(), dir.path());
    QVERIFY(AtomicFile::isTemporaryName(QFileInfo(seen).fileName()));
    QCOMPARE(TestFiles::read(target), QByteArray("new copy"));
    QCOMPARE(entries(dir.path()), QStringList{"Test1_25-12-2024_.bib"});
}

void TestAtomicFile::copyIsWhole() {
    QTemporaryDir dir;
    QByteArray content(3 * 1024 * 1024 + 17, '\0'); // more than one read
    for (int i = 0; i < content.size(); ++i)
        content[i] = char(i * 7 % 251);
    QVERIFY(TestFiles::write(dir.path() + "/Test1.bib", content));
    QVERIFY(AtomicFile::copy(dir.path() + "/Test1.bib", dir.path() + "/copie.bib"));
    QCOMPARE(TestFiles::read(dir.path() + "/copie.bib"), content);
    QCOMPARE(modeOf(dir.path() + "/copie.bib"), 0600);
}

void TestAtomicFile::filesWrittenTogetherChangeTogether() {
    QTemporaryDir dir;
    const QString list = dir.path() + "/hors_connexion.csv";
    const QString barcodes = dir.path() + "/ISBN.txt";
    QVERIFY(TestFiles::write(list, "old list"));
    QVERIFY(TestFiles::write(barcodes, "old barcodes"));
    QVERIFY(AtomicFile::writeTogether({{list, "new list"}, {barcodes, "new barcodes"}}));
    QCOMPARE(TestFiles::read(list), QByteArray("new list"));
    QCOMPARE(TestFiles::read(barcodes), QByteArray("new barcodes"));

    // The second cannot be written: the first is not replaced either, nothing is left over.
    QVERIFY(QFile::remove(barcodes));
    QVERIFY(QDir().mkpath(barcodes));
    const QStringList before = entries(dir.path());
    const Outcome failed = AtomicFile::writeTogether({{list, "newer list"}, {barcodes, "x"}});
    QVERIFY(!failed);
    QVERIFY(failed.text().contains(barcodes));
    QCOMPARE(TestFiles::read(list), QByteArray("new list"));
    QCOMPARE(entries(dir.path()), before);
}

void TestAtomicFile::staleTemporaries_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind"); // file, folder or link
    QTest::addColumn<int>("ageSeconds");
    QTest::addColumn<bool>("removed");
    const QString ours = ".Test1_25-12-2024_.ZIP.pretalis-tmp.a1B2c3";
    QTest::newRow("ours, old") << ours << "file" << 86400 << true;
    QTest::newRow("ours, being written") << ours << "file" << 0 << false;
    QTest::newRow("libzip's beside ours") << ours + ".x9y8z7"
                                          << "file" << 86400 << true;
    QTest::newRow("SQLite's journal beside ours") << ours + "-journal"
                                                  << "file" << 86400 << true;
    QTest::newRow("folder named like ours") << ours << "folder" << 86400 << false;
    QTest::newRow("link named like ours") << ours << "link" << 86400 << false;
    QTest::newRow("not hidden") << ours.mid(1) << "file" << 86400 << false;
    QTest::newRow("short suffix") << ".fichier.ini.pretalis-tmp.a1B2"
                                  << "file" << 86400 << false;
    QTest::newRow("someone's .part") << "Test1_25-12-2024_.ZIP.part"
                                     << "file" << 86400 << false;
    QTest::newRow("the archive") << "Test1_25-12-2024_.ZIP"
                                 << "file" << 86400 << false;
}

void TestAtomicFile::staleTemporaries() {
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(int, ageSeconds);
    QFETCH(bool, removed);
    QTemporaryDir dir;
    const QString path = dir.path() + "/" + name;
    const QString linked = dir.path() + "/kept.bib";
    QVERIFY(TestFiles::write(linked, "data"));
    if (kind == "file")
        QVERIFY(TestFiles::write(path, "partial"));
    else if (kind == "folder")
        QVERIFY(QDir().mkpath(path));
    else
        QVERIFY(QFile::link(linked, path));
    QVERIFY(age(path, ageSeconds));

    const int count =
        AtomicFile::removeStaleTemporaries(dir.path(), QDateTime::currentDateTime().addSecs(-3600));
    QCOMPARE(count, removed ? 1 : 0);
    QCOMPARE(QFileInfo(path).exists() || QFileInfo(path).isSymLink(), !removed);
    QCOMPARE(TestFiles::read(linked), QByteArray("data"));
}

PRETALIS_TEST(TestAtomicFile)
#include "tst_AtomicFile.moc"
