/*
 * Drives a BorrowersPanel through its public child widgets on a UiTestLibrary, then checks the
 * Emprunteurs rows through BorrowerStore and the messages the prompter recorded. Each test adds
 * borrowers with the Desk fixture, builds the panel and calls prepare(), which fills the grid and
 * shows the first borrower. Only after that are boxes typed into and buttons clicked. The grid
 * model, the detail labels and the editable boxes all follow the current row. A change made in one
 * is expected in the others and in the database.
 */
#include "borrowers/BorrowersPanel.h"
#include "core/Library.h"
#include "db/BorrowerStore.h"
#include "db/ItemStore.h"
#include "support/FakeImageSource.h"
#include "support/Files.h"
#include "support/TestRegistry.h"
#include "support/UiTestLibrary.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

class TestBorrowersPanel : public QObject {
    Q_OBJECT
private slots:
    void addKeepsTheClassForTheNextPupil();
    void fee_data();
    void fee();
    void titleClicksSortBothWays();
    void gridAndBoundBoxesWriteTheRow();
    void navigatorMovesAndDeletes();
    void photoShownTakenOrReplacedByThePlaceholder();
};

namespace {
struct Desk : UiTestLibrary {
    Desk() {
        library.texts().load(paths.path("Languages/francais.txt"));
        library.setImageSource(source);
    }
    // Inserts a borrower with names and class only and returns its number.
    qint64 add(const QString& surname, const QString& firstName, const QString& classe = "CP") {
        Borrower b;
        b.EmpNom = surname;
        b.EmpPrenom = firstName;
        b.Classe = classe;
        return BorrowerStore::insert(db, b);
    }
    int count() { return db.scalar("SELECT COUNT(*) FROM Emprunteurs").toInt(); }
    FakeImageSource source;
};

QString shownSurname(const BorrowersPanel& panel) {
    return panel.currentSurname->text();
}

// Reads one column's display text for every model row in the grid's current order, so a sort can
// be compared as a list.
QStringList column(const QTableView* grid, int col) {
    QStringList values;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        values << grid->model()->index(r, col).data().toString();
    return values;
}
} // namespace

void TestBorrowersPanel::addKeepsTheClassForTheNextPupil() {
    Desk t;
    t.add("MARTIN", "Zoé");
    BorrowersPanel panel(t.library);
    panel.prepare();
    // prepare() shows the first borrower, here the only one.
    QCOMPARE(shownSurname(panel), QString("MARTIN"));
    panel.surnameBox->setText("dupont ");
    panel.firstNameBox->setText(" Léa");
    panel.classBox->setText("CM2");
    panel.mailBox->setText("lea@example.org");
    panel.townBox->setText("Lyon");
    panel.addButton->click();

    // The first borrower took number 1, so the added one is 2.
    const std::optional<Borrower> added = BorrowerStore::find(t.db, 2);
    QVERIFY(added);
    // The surname is trimmed and upper-cased, the first name only trimmed; the empty fee box
    // stores 0 in NbrEmpruntsMax.
    QCOMPARE(added->EmpNom, QString("DUPONT"));
    QCOMPARE(added->EmpPrenom, QString("Léa"));
    QCOMPARE(added->Classe, QString("CM2"));
    QCOMPARE(added->Mail, QString("lea@example.org"));
    QCOMPARE(added->NumINE_EAN13, QString("Lyon"));
    QCOMPARE(added->NbrEmpruntsMax, 0);
    QCOMPARE(panel.current()->NumEmprunteur, 2);
    QCOMPARE(panel.currentNumber->text(), QString("2"));
    // After adding, the per-pupil boxes are cleared while the class and the last box keep their
    // text for the next pupil of the same class.
    QVERIFY(panel.surnameBox->text().isEmpty() && panel.firstNameBox->text().isEmpty() &&
            panel.mailBox->text().isEmpty());
    QCOMPARE(panel.classBox->text(), QString("CM2"));
    QCOMPARE(panel.townBox->text(), QString("Lyon"));

    // A NOM of blanks adds nothing; the boxes hold no more than their column.
    panel.surnameBox->setText("   ");
    panel.addButton->click();
    QCOMPARE(t.count(), 2);
    QCOMPARE(panel.surnameBox->maxLength(), 20);
    QCOMPARE(panel.yearBox->maxLength(), 10);
    // A blank surname is refused silently, with no message.
    QVERIFY(t.prompter.messages().isEmpty());
}

void TestBorrowersPanel::fee_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stored"); // -1: refused
    // Leading zeros and surrounding blanks are accepted and an empty box means 0; anything that is
    // not a non-negative whole number is refused.
    QTest::newRow("leading zero") << "015" << 15;
    QTest::newRow("blanks") << " 7 " << 7;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("letters") << "abc" << -1;
    QTest::newRow("decimal") << "2,5" << -1;
    QTest::newRow("negative") << "-3" << -1;
}

void TestBorrowersPanel::fee() {
    QFETCH(QString, typed);
    QFETCH(int, stored);
    Desk t;
    BorrowersPanel panel(t.library);
    panel.prepare();
    panel.surnameBox->setText("Leroy");
    panel.feeBox->setText(typed);
    panel.addButton->click();
    // A refused fee adds no row and raises one message naming the fee and the trimmed text,
    // leaving the form filled.
    if (stored < 0) {
        QCOMPARE(t.count(), 0);
        QCOMPARE(t.prompter.messages().size(), 1);
        QVERIFY(t.prompter.texts().first().contains("cotisation"));
        QVERIFY(t.prompter.texts().first().contains(typed.trimmed()));
        QCOMPARE(panel.surnameBox->text(), QString("Leroy")); // nothing lost
        return;
    }
    QCOMPARE(BorrowerStore::find(t.db, 1)->NbrEmpruntsMax, stored);
    // An empty fee box is rewritten to "0" after the add.
    if (typed.isEmpty())
        QCOMPARE(panel.feeBox->text(), QString("0"));
}

void TestBorrowersPanel::titleClicksSortBothWays() {
    Desk t;
    t.add("BRUN", "Paul");
    t.add("ALIX", "Anne");
    t.add("CARON", "Eva");
    BorrowersPanel panel(t.library);
    panel.prepare();
    // Before any click the rows keep insertion order.
    QCOMPARE(column(panel.grid, 1), (QStringList{"BRUN", "ALIX", "CARON"}));
    // Each click flips the library's shared direction, then sorts: the first gives " DESC" and
    // descending surnames, the second ascending. One toggleGridSort() call from outside sets "
    // DESC", so the next click flips back and sorts first names ascending.
    emit panel.grid->horizontalHeader()->sectionClicked(1);
    QCOMPARE(column(panel.grid, 1), (QStringList{"CARON", "BRUN", "ALIX"}));
    QCOMPARE(shownSurname(panel), QString("BRUN")); // the borrower shown stays
    emit panel.grid->horizontalHeader()->sectionClicked(1);
    QCOMPARE(column(panel.grid, 1), (QStringList{"ALIX", "BRUN", "CARON"}));
    // Another grid sorted in between: the direction follows the shared value.
    QCOMPARE(t.library.toggleGridSort(), QString(" DESC"));
    emit panel.grid->horizontalHeader()->sectionClicked(2);
    QCOMPARE(column(panel.grid, 2), (QStringList{"Anne", "Eva", "Paul"}));
}

void TestBorrowersPanel::gridAndBoundBoxesWriteTheRow() {
    Desk t;
    const qint64 n = t.add("BRUN", "Paul");
    BorrowersPanel panel(t.library);
    panel.prepare();
    QAbstractItemModel* model = panel.grid->model();
    // The number column is read-only.
    QVERIFY(!(model->flags(model->index(0, 0)) & Qt::ItemIsEditable));
    // The class is cut to 20 characters, "CE1 bilingue avec un", and the detail label shows the
    // stored value.
    QVERIFY(model->setData(model->index(0, 3), "CE1 bilingue avec un nom trop long"));
    QCOMPARE(BorrowerStore::find(t.db, n)->Classe, QString("CE1 bilingue avec un"));
    QCOMPARE(panel.currentClass->text(), QString("CE1 bilingue avec un"));
    // A count must be a whole number.
    const int max = BorrowerRecords::columns().indexOf("NbrEmpruntsMax");
    // A count that is not a whole number is refused with a message naming the column, while "04"
    // is read as 4.
    QVERIFY(!model->setData(model->index(0, max), "beaucoup"));
    QVERIFY(t.prompter.texts().last().contains("NbrEmpruntsMax"));
    QVERIFY(model->setData(model->index(0, max), "04"));
    QCOMPARE(BorrowerStore::find(t.db, n)->NbrEmpruntsMax, 4);
    // A bound box writes when it is left.
    panel.currentMail->setText("paul@example.org");
    // QLineEdit::setText() clears the modified flag, so the test sets it as typing would.
    panel.currentMail->setModified(true);
    emit panel.currentMail->editingFinished();
    QCOMPARE(BorrowerStore::find(t.db, n)->Mail, QString("paul@example.org"));
    // The grid model shows the new mail without the panel being prepared again.
    QCOMPARE(model->index(0, BorrowerRecords::columns().indexOf("Mail")).data().toString(),
             QString("paul@example.org"));
}

void TestBorrowersPanel::navigatorMovesAndDeletes() {
    Desk t;
    t.add("BRUN", "Paul");
    const qint64 alix = t.add("ALIX", "Anne");
    t.add("CARON", "Eva");
    BorrowersPanel panel(t.library);
    panel.prepare();
    // Navigation starts at the first row in insertion order; next stays on the last row instead of
    // wrapping.
    panel.nextButton->click();
    QCOMPARE(shownSurname(panel), QString("ALIX"));
    panel.lastRow->click();
    QCOMPARE(shownSurname(panel), QString("CARON"));
    panel.nextButton->click(); // nothing after the last
    QCOMPARE(shownSurname(panel), QString("CARON"));
    panel.previousButton->click();
    QCOMPARE(shownSurname(panel), QString("ALIX"));

    // A borrower holding a copy stays.
    Item lent;
    lent.Titre = "Le Petit Prince";
    lent.NumEmprunteur = alix;
    ItemStore::insert(t.db, lent);
    // Even a confirmed deletion is refused while a copy in Table1 points at the borrower, and the
    // message mentions the loan.
    t.prompter.answer(true);
    panel.deleteRow->click();
    QCOMPARE(t.count(), 3);
    QVERIFY(t.prompter.texts().last().contains("en prêt"));
    // Cancelled, then confirmed once the copy is back.
    t.db.exec("UPDATE Table1 SET NumEmprunteur = 0");
    t.prompter.answer(false);
    panel.deleteRow->click();
    QCOMPARE(t.count(), 3);
    t.prompter.answer(true);
    panel.deleteRow->click();
    QCOMPARE(t.count(), 2);
    // After the delete the panel shows the row that followed the deleted one.
    QCOMPARE(shownSurname(panel), QString("CARON"));
}

void TestBorrowersPanel::photoShownTakenOrReplacedByThePlaceholder() {
    Desk t;
    const qint64 n = t.add("DUPONT", "Léa");
    // A file that is no picture is deleted when it would be shown.
    const QString broken = t.paths.path("Photo_emprunteur/DUPONT_Léa.jpg");
    QVERIFY(TestFiles::write(broken, "not a picture"));
    BorrowersPanel panel(t.library);
    panel.prepare();
    QVERIFY(!QFile::exists(broken));
    // A non-null pixmap shows the placeholder was loaded in place of the deleted file.
    QVERIFY(!panel.photo->pixmap().isNull()); // the placeholder

    QImage image(1600, 1200, QImage::Format_RGB32);
    image.fill(Qt::green);
    t.source.answer(image);
    // The 1600x1200 capture is stored at 320x240 under the same name and NimImage is set; a pixel
    // from the top middle of the shown pixmap must be the green fill.
    panel.takePhotoButton->click();
    QCOMPARE(QImage(broken).size(), QSize(320, 240));
    QCOMPARE(BorrowerStore::find(t.db, n)->NimImage, QString("DUPONT_Léa.jpg"));
    const QColor shown =
        panel.photo->pixmap().toImage().pixelColor(panel.photo->pixmap().width() / 2, 10);
    QVERIFY2(shown.green() > 240 && shown.red() < 16, qPrintable(shown.name()));
    // The source-choice button asks the fake source once, counted in choices.
    panel.chooseSourceButton->click();
    QCOMPARE(t.source.choices, 1);
}

PRETALIS_TEST(TestBorrowersPanel)
#include "tst_BorrowersPanel.moc"
