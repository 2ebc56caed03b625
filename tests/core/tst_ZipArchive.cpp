#include "core/ZipArchive.h"
#include "support/Files.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <zip.h>

class TestZipArchive : public QObject {
    Q_OBJECT
private slots:
    void holdsTheOneFile();
};

void TestZipArchive::holdsTheOneFile() {
    QTemporaryDir dir;
    const QByteArray content = QByteArray(100000, 'b') + "fin";
    QVERIFY(TestFiles::write(dir.path() + "/Test1_25-12-2024_.bib", content));
    const QString archive = dir.path() + "/Test1_25-12-2024_.ZIP";
    for (int round = 0; round < 2; ++round) { // the second replaces the first
        QString error;
        QVERIFY2(ZipArchive::packFile(archive, dir.path() + "/Test1_25-12-2024_.bib",
                                      "Test1_25-12-2024_.bib", &error),
                 qPrintable(error));
    }
    int code = 0;
    zip_t* z = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &code);
    QVERIFY(z);
    QCOMPARE(zip_get_num_entries(z, 0), zip_int64_t(1));
    QCOMPARE(QString(zip_get_name(z, 0, 0)), QString("Test1_25-12-2024_.bib"));
    zip_file_t* f = zip_fopen_index(z, 0, 0);
    QByteArray back(content.size() + 10, '\0');
    const zip_int64_t n = zip_fread(f, back.data(), back.size());
    zip_fclose(f);
    zip_close(z);
    QCOMPARE(back.left(int(n)), content);
    QVERIFY(!QFile::exists(archive + ".part"));
}

PRETALIS_TEST(TestZipArchive)
#include "tst_ZipArchive.moc"
