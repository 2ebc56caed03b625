#include "circulation/DeskLibrary.h"
#include "circulation/ReturnDeskPanel.h"
#include "core/TextIds.h"
#include "support/ScanTyping.h"
#include "support/TestRegistry.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using ScanTyping::press;
using ScanTyping::scan;

class TestReturnDeskPanel : public QObject {
    Q_OBJECT
private slots:
    void oneHolderThenEnterReturns();
    void batchReturnsWithNoKey();
    void twoHoldersThenTheBorrowerNumber();
    void inventoryLoanSkippedByItsIsbn();
    void internalNumberAndPressCode();
    void keysOnChercherAreToldOnce();
    void switchCardOpensTheLoanDesk();
};

namespace {
struct Desk {
    DeskLibrary t;
    ReturnDeskPanel panel{t.library};
    Desk() {
        panel.resize(1000, 750);
        panel.show();
        panel.activateWindow();
        if (!QTest::qWaitForWindowActive(&panel))
            qWarning("the desk did not become active");
        panel.prepare();
        ScanTyping::settle();
    }
    QWidget* focused() const { return QApplication::focusWidget(); }
    void lend(qint64 copy, qint64 borrower, const QString& firstName = QString()) {
        const Borrower b = t.borrower(borrower);
        t.db.exec(
            "UPDATE Table1 SET EmpNom = ?, EmpPrenom = ?, EmpClasse = ?, "
            "NumEmprunteur = ?, DateRetour = '2024-03-08' WHERE NumLivre = ?",
            {b.EmpNom, firstName.isEmpty() ? b.EmpPrenom : firstName, b.Classe, borrower, copy});
    }
};
} // namespace

void TestReturnDeskPanel::oneHolderThenEnterReturns() {
    Desk d;
    QCOMPARE(d.focused(), d.panel.itemCodeField);
    QVERIFY(scan(QString::fromUtf8("çè_éàèà-&éè(_")));
    // The scanner's own Return is swallowed: the return waits for its confirmation.
    QCOMPARE(d.focused(), d.panel.returnButton);
    QCOMPARE(d.panel.surnameField->text(), QString("ELEVE3"));
    QCOMPARE(d.panel.dueDateField->text(), QString("01/03/2024"));
    QCOMPARE(d.t.item(d.t.first).NumEmprunteur, 3);
    QVERIFY(press(Qt::Key_Return));
    QCOMPARE(d.t.item(d.t.first).NumEmprunteur, 0);
    QCOMPARE(d.t.journalLines().size(), 1);
    QCOMPARE(d.focused(), d.panel.itemCodeField);
    QVERIFY(!d.panel.returnButton->isVisible());
    QVERIFY(!d.panel.surnameField->isVisible());
}

void TestReturnDeskPanel::batchReturnsWithNoKey() {
    Desk d;
    d.lend(d.t.lone, 3);
    d.panel.batchBox->click();
    QVERIFY(scan(DeskLibrary::Book));
    QCOMPARE(d.t.item(d.t.first).NumEmprunteur, 0);
    QCOMPARE(d.panel.borrowerField->text(), QString("3"));
    QVERIFY(d.panel.list->isVisible());
    QCOMPARE(d.panel.listLines.first()->text(), QString("9782253004226 Germinal"));
    // The next book of the same pupil goes back the same way.
    QVERIFY(scan("9782253004226"));
    QCOMPARE(d.t.item(d.t.lone).NumEmprunteur, 0);
    QCOMPARE(d.t.journalLines().size(), 2);
}

void TestReturnDeskPanel::twoHoldersThenTheBorrowerNumber() {
    Desk d;
    d.lend(d.t.third, 12);
    QVERIFY(scan(DeskLibrary::Book));
    QCOMPARE(d.focused(), d.panel.borrowerField);
    QVERIFY(d.panel.list->isVisible());
    QCOMPARE(d.panel.listLines.at(1)->text(), QString::fromUtf8("Léa MARTIN CM1"));
    QVERIFY(scan("12"));
    QCOMPARE(d.focused(), d.panel.returnButton);
    QVERIFY(press(Qt::Key_Return));
    QCOMPARE(d.t.item(d.t.third).NumEmprunteur, 0);
    QCOMPARE(d.t.item(d.t.first).NumEmprunteur, 3);
}

void TestReturnDeskPanel::inventoryLoanSkippedByItsIsbn() {
    Desk d;
    d.lend(d.t.lone, 12, QString::fromUtf8("Léa *6*"));
    QVERIFY(scan("9782253004226"));
    QCOMPARE(d.t.prompter.messages().size(), 1); // not out, as far as the title goes
    QVERIFY(scan("I6"));
    QCOMPARE(d.focused(), d.panel.returnButton);
    QVERIFY(press(Qt::Key_Return));
    QCOMPARE(d.t.item(d.t.lone).NumEmprunteur, 0);
    QVERIFY(d.t.journalLines().first().contains(";MARTIN;L\xe9"
                                                "a;CM1;12;"));
}

void TestReturnDeskPanel::internalNumberAndPressCode() {
    Desk d;
    d.lend(d.t.internal, 12);
    d.lend(d.t.issue, 12);
    QVERIFY(scan("00042"));
    QCOMPARE(d.panel.itemCodeField->text(), QString("00042"));
    QCOMPARE(d.focused(), d.panel.returnButton);
    QVERIFY(press(Qt::Key_Return));
    QCOMPARE(d.t.item(d.t.internal).NumEmprunteur, 0);

    QVERIFY(scan(DeskLibrary::Periodical));
    QCOMPARE(d.focused(), d.panel.issueField);
    QVERIFY(scan("0000127"));
    QCOMPARE(d.focused(), d.panel.borrowerField);
    QVERIFY(press(Qt::Key_Return)); // nobody typed: "Chercher" finds the one holder
    QCOMPARE(d.focused(), d.panel.returnButton);
    QVERIFY(press(Qt::Key_Return));
    QCOMPARE(d.t.item(d.t.issue).NumEmprunteur, 0);
}

void TestReturnDeskPanel::keysOnChercherAreToldOnce() {
    Desk d;
    d.panel.searchButton->setFocus();
    QVERIFY(scan("9782070612758"));
    QTest::qWait(ScanBurstFilter::QuietMs + 100);
    QCOMPARE(d.t.prompter.texts(), QStringList{d.t.library.texts().a(A210)});
    QCOMPARE(d.t.item(d.t.first).NumEmprunteur, 3);
}

void TestReturnDeskPanel::switchCardOpensTheLoanDesk() {
    Desk d;
    bool opened = false;
    d.panel.openLoanDesk = [&opened] { opened = true; };
    QVERIFY(scan("retpret", 0)); // at once, without Enter
    QVERIFY(opened);

    // Also onto a focused "Rangement": nothing is returned.
    opened = false;
    QVERIFY(ScanTyping::press(Qt::Key_Escape));
    d.panel.cancelButton->click();
    QVERIFY(scan(DeskLibrary::Book));
    QCOMPARE(d.focused(), d.panel.returnButton);
    QTest::qWait(ScanBurstFilter::QuietMs + 50);
    QVERIFY(scan("RETPRET"));
    QVERIFY(opened);
    QCOMPARE(d.t.item(d.t.first).NumEmprunteur, 3);
}

PRETALIS_TEST(TestReturnDeskPanel)
#include "tst_ReturnDeskPanel.moc"
