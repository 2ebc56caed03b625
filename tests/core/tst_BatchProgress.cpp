#include "core/BatchProgress.h"
#include "support/TestRegistry.h"

#include <QtTest>

#include <cstdio>

namespace {
// What a BatchProgress wrote, read back from its temporary file.
QString written(FILE* stream) {
    std::fflush(stream);
    const long size = std::ftell(stream);
    std::rewind(stream);
    QByteArray bytes(size, '\0');
    if (std::fread(bytes.data(), 1, size_t(size), stream) != size_t(size))
        return QString();
    return QString::fromLocal8Bit(bytes);
}

// Lets the next advance() be shown: showing is throttled to one per 100 ms.
void pastThrottle() {
    QTest::qSleep(110);
}
} // namespace

class TestBatchProgress : public QObject {
    Q_OBJECT
private slots:
    void logGetsALinePerTenth();
    void terminalLineIsRewrittenInPlace();
};

void TestBatchProgress::logGetsALinePerTenth() {
    FILE* stream = std::tmpfile();
    QVERIFY(stream);
    {
        BatchProgress progress(stream, false);
        progress.begin("Copie", 200);
        pastThrottle();
        QVERIFY(progress.advance(15)); // still the first tenth: no line
        pastThrottle();
        progress.advance(100);
        progress.finish();
        progress.begin("Prêts", 0);
        pastThrottle();
        progress.advance(40); // unknown total: the stage's first line only
        progress.finish();
    }
    QCOMPARE(written(stream), QString("Copie : 0 / 200 (0 %)\n"
                                      "Copie : 100 / 200 (50 %)\n"
                                      "Copie : 200 / 200 (100 %)\n"
                                      "Prêts : 0\n"));
    std::fclose(stream);
}

void TestBatchProgress::terminalLineIsRewrittenInPlace() {
    FILE* stream = std::tmpfile();
    QVERIFY(stream);
    {
        BatchProgress progress(stream, true);
        progress.begin("Copie", 10);
        progress.finish();
        progress.begin("Prêts", 0);
        pastThrottle();
        progress.advance(12345);
        progress.begin("Fin", 0); // shorter: blanks what the longer line left
        progress.finish();
    }
    QCOMPARE(written(stream), QString("\rCopie : 0 / 10 (0 %)"
                                      "\rCopie : 10 / 10 (100 %)\n"
                                      "\rPrêts : 0"
                                      "\rPrêts : 12345"
                                      "\rFin : 0      "
                                      "\rFin : 0\n"));
    std::fclose(stream);
}

PRETALIS_TEST(TestBatchProgress)
#include "tst_BatchProgress.moc"
