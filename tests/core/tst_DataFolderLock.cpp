#include "core/DataFolderLock.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestDataFolderLock : public QObject {
    Q_OBJECT
private slots:
    void aJobIsToldFromAWindow();
};

void TestDataFolderLock::aJobIsToldFromAWindow() {
    QTemporaryDir dir;
    {
        // A window holds the folder: it takes the lock without a job mark.
        DataFolderLock window(dir.path());
        QCOMPARE(window.take(), DataFolderLock::State::Taken);
        DataFolderLock other(dir.path());
        QCOMPARE(other.take(), DataFolderLock::State::Held);
        QVERIFY(other.heldByWindow());
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 DataFolderLock::holdForJob(other, "d'importer les élèves"));
    }
    {
        DataFolderLock job(dir.path());
        DataFolderLock::holdForJob(job, "d'importer les élèves");
        DataFolderLock other(dir.path());
        QCOMPARE(other.take(), DataFolderLock::State::Held);
        QVERIFY(!other.heldByWindow());
        try {
            DataFolderLock::holdForJob(other, "de rejouer le journal");
            QFAIL("a second job ran beside the first");
        } catch (const std::runtime_error& e) {
            QVERIFY2(QString::fromUtf8(e.what()).startsWith("Une autre commande de Pretalis"),
                     e.what());
        }
    }
    // The job's mark goes with the job.
    QVERIFY(!QFile::exists(dir.filePath("pretalis.job")));
}

PRETALIS_TEST(TestDataFolderLock)
#include "tst_DataFolderLock.moc"
