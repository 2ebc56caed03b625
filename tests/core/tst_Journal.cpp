#include "core/Journal.h"
#include "support/Files.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestJournal : public QObject {
    Q_OBJECT
private slots:
    void newFileGetsTheHeadingThenLinesAreAppended();
    void valuesCannotShiftOrSplitTheLine();
    void unwritableJournalIsReported();
    void linesSplitAsReadersTakeThem_data();
    void linesSplitAsReadersTakeThem();
};

void TestJournal::newFileGetsTheHeadingThenLinesAreAppended() {
    QTemporaryDir dir;
    const Journal journal(dir.filePath("Journal.csv"));
    QVERIFY(journal.append({"Sortie", "25/12/2024", "978", "Élan []"}).isOk());
    QVERIFY(journal.append({"Retour", "26/12/2024"}).isOk());
    QFile file(journal.path());
    QVERIFY(file.open(QIODevice::ReadWrite));
    const QByteArray heading = QByteArray("Type;Date;Code;Titre;Auteur;Nom;Pr\xe9nom;Classe;N\xb0 "
                                          "Emprunteur;Genre\r\n");
    QCOMPARE(file.readAll(), heading + "Sortie;25/12/2024;978;\xc9lan []\r\nRetour;26/12/2024\r\n");
    QCOMPARE(file.permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());

    // An existing journal is only appended to.
    QVERIFY(file.resize(0));
    file.close();
    QVERIFY(journal.append({"Sortie"}).isOk());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("Sortie\r\n"));
}

void TestJournal::valuesCannotShiftOrSplitTheLine() {
    QTemporaryDir dir;
    const Journal journal(dir.filePath("Journal.csv"));
    QVERIFY(journal.append({"Sortie", "Titre; sous-titre\r\nsuite", "\xe2\x82\xac"}).isOk());
    QVERIFY(journal.append({"Suppression ", "a\r\nb"}).isOk());
    QVERIFY(
        journal.append({"Retour", QString("x") + QChar(0) + "\x1b[2J" + QChar(0x7F) + "y"}).isOk());
    const QList<QByteArray> lines = TestFiles::read(journal.path()).split('\n');
    QCOMPARE(lines.at(1), QByteArray("Sortie;Titre, sous-titresuite;\x80\r"));
    QCOMPARE(lines.at(2), QByteArray("Suppression ;ab\r"));
    QCOMPARE(lines.at(3), QByteArray("Retour;x  [2J y\r"));
}

void TestJournal::unwritableJournalIsReported() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("Journal.csv")); // a folder where the file should be
    const Outcome done = Journal(dir.filePath("Journal.csv")).append({"Sortie"});
    QVERIFY(!done.isOk());
    QVERIFY(done.text().contains("Journal.csv"));
}

void TestJournal::linesSplitAsReadersTakeThem_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("fields"); // the first ones; the rest of the ten are empty
    QTest::newRow("last segment not taken") << "a;b;c" << QStringList{"a", "b"};
    QTest::newRow("tenth field never taken")
        << "1;2;3;4;5;6;7;8;9;10;11" << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9"};
    QTest::newRow("empty fields") << ";;x;" << QStringList{"", "", "x"};
    QTest::newRow("no separator") << "Sortie" << QStringList{};
    QTest::newRow("cut to 100") << QString(120, 'x') + ";" << QStringList{QString(100, 'x')};
}

void TestJournal::linesSplitAsReadersTakeThem() {
    QFETCH(QString, line);
    QFETCH(QStringList, fields);
    while (fields.size() < 10)
        fields << QString();
    QCOMPARE(Journal::split(line), fields);
}

PRETALIS_TEST(TestJournal)
#include "tst_Journal.moc"
