/*
 * Tests ZipArchive::packFile against the archive it leaves on disk. Packing one file twice to the
 * same path must leave a single entry under the given name that reads back byte for byte, with no
 * stray files beside it. The archive must be readable by its owner alone, and its first local
 * header must show deflate at the fast level. A failed pack must leave an existing archive
 * unchanged and name it in the error text. Archives are read back with libzip directly rather than
 * through ZipArchive, and each test works in its own QTemporaryDir.
 */
#include "core/ZipArchive.h"
#include "support/Files.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <zip.h>

class TestZipArchive : public QObject {
    Q_OBJECT
private slots:
    void holdsTheOneFile();
    void privateAndDeflatedFast();
    void failureLeavesTheOldArchive();
};

void TestZipArchive::holdsTheOneFile() {
    QTemporaryDir dir;
    const QByteArray content = QByteArray(100000, 'b') + "fin";
    QVERIFY(TestFiles::write(dir.path() + "/Test1_25-12-2024_.bib", content));
    const QString archive = dir.path() + "/Test1_25-12-2024_.ZIP";
    for (int round = 0; round < 2; ++round) { // the second replaces the first
        // Each round packs the same source under the same entry name. Outcome tests true on
        // success, and its text() is printed if the check fails.
        const Outcome packed = ZipArchive::packFile(archive, dir.path() + "/Test1_25-12-2024_.bib",
                                                    "Test1_25-12-2024_.bib");
        QVERIFY2(packed, qPrintable(packed.text()));
    }
    int code = 0;
    zip_t* z = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &code);
    QVERIFY(z);
    QCOMPARE(zip_get_num_entries(z, 0), zip_int64_t(1));
    QCOMPARE(QString(zip_get_name(z, 0, 0)), QString("Test1_25-12-2024_.bib"));
    zip_file_t* f = zip_fopen_index(z, 0, 0);
    // The buffer is ten bytes longer than the content, so an entry longer than expected would show
    // up as a mismatch below instead of being cut to the expected size.
    QByteArray back(content.size() + 10, '\0');
    const zip_int64_t n = zip_fread(f, back.data(), back.size());
    zip_fclose(f);
    zip_close(z);
    QCOMPARE(back.left(int(n)), content);
    // Hidden entries are listed too, so a temporary left beside the archive by either round would
    // make this list longer than the source and the archive.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList({"Test1_25-12-2024_.bib", "Test1_25-12-2024_.ZIP"}));
}

void TestZipArchive::privateAndDeflatedFast() {
    QTemporaryDir dir;
    QVERIFY(TestFiles::write(dir.path() + "/Test1.bib", QByteArray(50000, 'x')));
    const QString archive = dir.path() + "/Test1.ZIP";
    QVERIFY(ZipArchive::packFile(archive, dir.path() + "/Test1.bib", "Test1.bib"));
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(archive).constData(), &st), 0);
    // The 0777 mask drops the file-type bits; 0600 means read and write for the owner alone.
    QCOMPARE(int(st.st_mode & 0777), 0600);
    // First local header: method 8 (deflate) at offset 8; flag bits 1-2 at offset 6 give the
    // level used, 10 being "fast".
    const QByteArray bytes = TestFiles::read(archive);
    QVERIFY(bytes.startsWith("PK\3\4"));
    QCOMPARE(int(uchar(bytes[8])), 8);
    // Masking with 0x06 keeps only bits 1 and 2; expecting 0x04 means bit 2 is set and bit 1
    // clear, the pattern 10.
    QCOMPARE(int(uchar(bytes[6]) & 0x06), 0x04);
}

void TestZipArchive::failureLeavesTheOldArchive() {
    QTemporaryDir dir;
    const QString archive = dir.path() + "/Test1_25-12-2024_.ZIP";
    // Known content lets the test tell whether the failed call rewrote, truncated or removed the
    // archive.
    QVERIFY(TestFiles::write(archive, "yesterday's archive"));
    const Outcome packed =
        ZipArchive::packFile(archive, dir.path() + "/missing.bib", "Test1_25-12-2024_.bib");
    QVERIFY(!packed);
    QVERIFY(packed.text().contains(archive));
    QCOMPARE(TestFiles::read(archive), QByteArray("yesterday's archive"));
    // No temporary from the failed attempt may remain, and the missing source is not created.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"Test1_25-12-2024_.ZIP"});
}

PRETALIS_TEST(TestZipArchive)
#include "tst_ZipArchive.moc"
