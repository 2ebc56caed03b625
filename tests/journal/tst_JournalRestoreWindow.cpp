/*
 * Drives JournalRestoreWindow's fields and start button directly against a DeskLibrary. A valid
 * start date with the end left as its mask replays only that day and emits replayed once. An
 * unreadable end date is refused through the prompter before anything is replayed.
 */
#include "circulation/DeskLibrary.h"
#include "journal/JournalRestoreWindow.h"
#include "support/TestRegistry.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

class TestJournalRestoreWindow : public QObject {
    Q_OBJECT
private slots:
    void startReplaysTheDayTyped();
    void aWrongDateStopsEverything();
};

void TestJournalRestoreWindow::startReplaysTheDayTyped() {
    DeskLibrary t;
    JournalRestoreWindow window(t.library);
    QCOMPARE(window.windowTitle(), QString("Form3"));
    QCOMPARE(window.endField->text(), QString("__/__/20__"));
    QSignalSpy replayed(&window, &JournalRestoreWindow::replayed);
    window.pathField->setText(QString(TESTS_DIR) + "/journal/fixtures/Journal.csv");
    window.startField->setText("04/03/2024");
    window.startButton->click();
    // The end left as shown: the start day only.
    QCOMPARE(window.endField->text(), QString("04/03/2024"));
    QVERIFY(window.log->toPlainText().startsWith("Retour 04/03/2024 9782070612758 [1]\n"));
    QVERIFY(window.log->toPlainText().endsWith("Fin"));
    QCOMPARE(t.item(1).NumEmprunteur, 12);
    QCOMPARE(replayed.count(), 1);
}

void TestJournalRestoreWindow::aWrongDateStopsEverything() {
    DeskLibrary t;
    JournalRestoreWindow window(t.library);
    window.pathField->setText(QString(TESTS_DIR) + "/journal/fixtures/Journal.csv");
    window.startField->setText("04/03/2024");
    window.endField->setText("32/03/2024");
    window.startButton->click();
    QCOMPARE(t.prompter.texts(), QStringList{"32/03/2024 Pas le bon format"});
    // After the refusal the end field is reset to a mask whose year is blank, unlike the initial
    // "__/__/20__".
    QCOMPARE(window.endField->text(), QString("__/__/____"));
    QCOMPARE(window.log->toPlainText(), QString());
    // Copy 1 keeps borrower 3, so no line was replayed.
    QCOMPARE(t.item(1).NumEmprunteur, 3);
}

PRETALIS_TEST(TestJournalRestoreWindow)
#include "tst_JournalRestoreWindow.moc"
