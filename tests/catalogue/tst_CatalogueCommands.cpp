/*
 * Runs the command-line program as a separate process and checks its exit status, its output and
 * the files it leaves behind. The code command must print the converted forms of an ISBN and
 * refuse a malformed code without creating its data folder. The barcode command is checked by a
 * table of argument lists, with placeholders swapped for real paths in a fresh temporary folder.
 */
#include "support/Files.h"
#include "support/Program.h"
#include "support/TestRegistry.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

class TestCatalogueCommands : public QObject {
    Q_OBJECT
private slots:
    void codeShowsEveryForm();
    void barcodeWritesAPicture_data();
    void barcodeWritesAPicture();
};

void TestCatalogueCommands::codeShowsEveryForm() {
    QTemporaryDir root;
    const QString dir = root.path() + "/D";
    // An ISBN-10 must print both the ISBN-13 and the barcode text.
    const TestProgram::Run isbn10 = TestProgram::run({"--data-dir", dir, "code", "2070612759"});
    QCOMPARE(isbn10.status, 0);
    QVERIFY(isbn10.out.contains("9782070612758"));
    QVERIFY(isbn10.out.contains("9HSMARA*gbchfi+"));

    // The X in the middle makes the code invalid. Exit status 1, and the error names the code.
    const TestProgram::Run wrong = TestProgram::run({"--data-dir", dir, "code", "97820706X2758"});
    QCOMPARE(wrong.status, 1);
    QVERIFY(wrong.err.contains("97820706X2758"));
    QVERIFY2(!QFile::exists(dir), "converting a code leaves the data folder alone");
}

void TestCatalogueCommands::barcodeWritesAPicture_data() {
    // Status 2 marks a usage error; 1 marks a failure after the arguments were accepted.
    QTest::addColumn<QStringList>("argv"); // after "barcode"; F: the file, D: its folder
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("error");
    QTest::newRow("png") << QStringList{"9HSMARA*gbchfi+", "--png", "F", "--module", "2"} << 0
                         << true << "";
    QTest::newRow("svg, module by default")
        << QStringList{"--svg", "F", "*00042*"} << 0 << true << "";
    // An unrecognised text still writes a picture, an empty frame, but the exit status is 1.
    QTest::newRow("unknown text: empty frame")
        << QStringList{"pas un code", "--png", "F"} << 1 << true << "pas un code-barres connu";
    // The module must be a whole number from 1 to 20; 1000, 0 and "4px" are all refused with
    // status 2 before anything is written.
    QTest::newRow("module 1000") << QStringList{"9HSMARA*gbchfi+", "--png", "F", "--module", "1000"}
                                 << 2 << false << "--module attend un nombre de 1 à 20";
    QTest::newRow("module 0") << QStringList{"9HSMARA*gbchfi+", "--svg", "F", "--module", "0"} << 2
                              << false << "--module attend un nombre de 1 à 20";
    QTest::newRow("module not a number")
        << QStringList{"9HSMARA*gbchfi+", "--png", "F", "--module", "4px"} << 2 << false
        << "--module attend un nombre de 1 à 20";
    QTest::newRow("svg and png") << QStringList{"9HSMARA*gbchfi+", "--png", "F", "--svg", "F"} << 2
                                 << false << "Utilisation : pretalis barcode";
    QTest::newRow("no file") << QStringList{"9HSMARA*gbchfi+"} << 2 << false
                             << "Utilisation : pretalis barcode";
    QTest::newRow("two texts") << QStringList{"*1*", "*2*", "--png", "F"} << 2 << false
                               << "Utilisation : pretalis barcode";
    // A path whose folder does not exist fails with status 1, and no file is created.
    QTest::newRow("folder missing") << QStringList{"9HSMARA*gbchfi+", "--png", "D/absent/b.png"}
                                    << 1 << false << "Impossible d'écrire";
}

void TestCatalogueCommands::barcodeWritesAPicture() {
    QFETCH(QStringList, argv);
    QFETCH(int, status);
    QFETCH(bool, written);
    QFETCH(QString, error);
    QTemporaryDir root;
    const QString file = root.path() + "/b";
    // F becomes the picture path; a word starting D/ has its D replaced by the temporary root, so
    // D/absent/b.png becomes <root>/absent/b.png.
    for (QString& word : argv) {
        if (word == "F")
            word = file;
        else if (word.startsWith("D/"))
            word.replace(0, 1, root.path());
    }
    const TestProgram::Run run =
        TestProgram::run(QStringList{"barcode", "--data-dir", root.path() + "/D"} + argv);
    QVERIFY2(run.status == status, qPrintable(run.err));
    QVERIFY2(run.err.contains(error), qPrintable(run.err));
    QCOMPARE(QFile::exists(file), written);
    // Only the picture: no temporary file left beside it, no data folder made.
    QCOMPARE(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             written ? QStringList{"b"} : QStringList{});
    if (!written)
        return;
    if (argv.contains("--svg")) {
        QVERIFY(TestFiles::read(file).contains("<svg"));
    } else {
        const QImage image(file, "PNG");
        QVERIFY(!image.isNull());
        // Only the png row passing --module 2 has an element equal to "2". With two-pixel modules
        // the test expects an even image width.
        if (argv.contains("2"))
            QCOMPARE(image.width() % 2, 0);
    }
}

PRETALIS_TEST(TestCatalogueCommands)
#include "tst_CatalogueCommands.moc"
