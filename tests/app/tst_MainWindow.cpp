/*
 * Drives MainWindow over in-process test libraries (UiTestLibrary, DeskLibrary) whose prompter
 * takes scripted answers and records every message, and whose opener records files instead of
 * launching them. Each test queues its answers with prompter.answer before triggering the command
 * that asks, then checks menus, toolbar, visible panels, the library's role and the recorded
 * messages. The tests cover role-dependent menus, password logins, panel switching, the caption
 * table and language files, and the loan desk's hand-offs to the lists panel, the emergency
 * import, the journal and the books panel. Panels are built the first time they are asked for, so
 * window.panel both creates and returns them.
 */
#include "AppTests.h"
#include "app/Access.h"
#include "app/ConfigPanel.h"
#include "app/Configuration.h"
#include "app/HomePanel.h"
#include "app/LanguageWindow.h"
#include "app/MainWindow.h"
#include "app/SchoolDetails.h"
#include "app/SchoolPanel.h"
#include "app/Shutdown.h"
#include "app/Startup.h"
#include "app/TipsWindow.h"
#include "catalogue/BooksPanel.h"
#include "circulation/DeskLibrary.h"
#include "circulation/ListsPanel.h"
#include "circulation/LoanDeskPanel.h"
#include "core/ProfileFile.h"
#include "core/TextFile.h"
#include "core/TextIds.h"
#include "db/ItemStore.h"
#include "support/Files.h"
#include "support/ScanTyping.h"
#include "support/TestRegistry.h"
#include "support/UiTestLibrary.h"
#include "ui/Workbench.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QTextEdit>
#include <QToolBar>
#include <QtTest>
#include <csignal>
#include <zip.h>

#include <csignal>

using namespace AppTests;

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void windowStartsWithTheOpenMenusOnly();
    void helpAndAbout();
    void menusFollowTheRole();
    void loginShowsMenusToolbarAndTips();
    void wrongPasswordChangesNothing();
    void panelCommandsLeaveOnePanel();
    void captionEntriesReachTheirControls();
    void loanDeskReachesItsListsAndEmergencyFiles();
    void loanDeskCataloguesAnUnknownBook();
};

void TestMainWindow::windowStartsWithTheOpenMenusOnly() {
    UiTestLibrary t;
    MainWindow window(t.library);
    window.startUp();
    window.show();
    // Before any login the window is at the visitor level and shows the home panel.
    QCOMPARE(visibleMenus(window), (QStringList{"Fichier", "Emprunts", "Aide"}));
    QCOMPARE(window.panels()->currentWidget(), static_cast<QWidget*>(window.homePanel()));
    QCOMPARE(window.windowTitle(), QString("Pretalis"));
    auto* toolbar = window.findChild<QToolBar*>("ToolBar");
    QVERIFY(toolbar);
    QVERIFY(toolbar->actions().contains(window.toolbarAction("Pour quitter")));
    QCOMPARE(window.toolbarAction("Pour quitter")->toolTip(), QString("Pour quitter"));

    // The toolbar exit makes the daily copy but runs no close sequence.
    add(t.db, "");
    window.toolbarAction("Pour quitter")->trigger();
    // backups(t) lists the daily backup folder; exactly one plain daily copy is expected, with no
    // entry or ZIP copy beside it.
    QCOMPARE(backups(t), QStringList{"Test1_25-12-2024_.bib"});
    QCOMPARE(t.db.scalar("SELECT COUNT(*) FROM Table1").toInt(), 1);
}

void TestMainWindow::helpAndAbout() {
    UiTestLibrary t;
    MainWindow window(t.library);
    // The opener only records the path, and the next check proves the documentation index really
    // exists in the data folder.
    window.command("&Aide")->trigger();
    QCOMPARE(t.opener.files, QStringList{t.paths.dataDir() + "/Documentation/index.html"});
    QVERIFY(QFile::exists(t.opener.files.first()));
    window.command("A propos")->trigger();
    // "A propos" shows exactly one message, and it names the program.
    QCOMPARE(t.prompter.messages().size(), 1);
    QVERIFY(t.prompter.messages().first().text.contains("Pretalis"));
}

void TestMainWindow::menusFollowTheRole() {
    UiTestLibrary t;
    MainWindow window(t.library);
    const Workbench& w = window.workbench();
    // A menu is listed when the role's enum value is at least the menu's own, so roles rank
    // Visitor below Teacher below Administrator. For example, Teacher reaches "Livres" but not
    // "Outils".
    auto menusFor = [&](Role role) {
        QStringList titles;
        for (const Workbench::Menu& m : w.menus())
            if (int(role) >= int(m.role))
                titles << m.title;
        return titles;
    };
    QCOMPARE(menusFor(Role::Visitor), (QStringList{"Fichier", "Emprunts", "Aide"}));
    QCOMPARE(menusFor(Role::Teacher),
             (QStringList{"Fichier", "Emprunts", "Livres", "Autres_supports",
                          QString::fromUtf8("Inventaire du matériel"), "Emprunteurs", "Aide"}));
    QVERIFY(menusFor(Role::Administrator).contains("Outils"));
    QVERIFY(!w.menuVisible(*w.command("Configuration"), Role::Teacher));
    QVERIFY(w.menuVisible(*w.command("Configuration"), Role::Administrator));
    // toolbarVisible is static and looks only at the command and role: "Pour commencer" is on the
    // toolbar for a visitor and gone once a teacher logs in.
    QVERIFY(Workbench::toolbarVisible(*w.command("Pour commencer"), Role::Visitor));
    QVERIFY(!Workbench::toolbarVisible(*w.command("Pour commencer"), Role::Teacher));
    // The "Fichier" menu in the map's order, whatever order the commands were added in.
    QStringList fichier;
    for (QAction* a : window.menu("Fichier")->actions())
        fichier << a->text();
    QCOMPARE(fichier, (QStringList{"Administrateur", "Enseignant", "&Quitter", "Language"}));
}

void TestMainWindow::loginShowsMenusToolbarAndTips() {
    UiTestLibrary t;
    // From the logins below, "chouette" opens the administrator level and "hibou" the teacher
    // level.
    setPasswords(t, "chouette", "hibou");
    MainWindow window(t.library);
    window.show();
    QCOMPARE(visibleMenus(window), (QStringList{"Fichier", "Emprunts", "Aide"}));
    QCOMPARE(visibleToolbar(window), (QStringList{"Rendre", "Emprunter", "Livres en retard",
                                                  "Pour commencer", "Pour quitter"}));

    // Queued before the trigger: "Enseignant" asks for text with caption B33 and gets "hibou".
    t.prompter.answer(QString("hibou"));
    window.command("Enseignant")->trigger();
    QCOMPARE(t.library.role(), Role::Teacher);
    QCOMPARE(t.prompter.messages().first().kind, QString("askText"));
    QCOMPARE(t.prompter.messages().first().caption, t.library.texts().b(TextB(33)));
    QVERIFY(!visibleMenus(window).contains("Outils"));
    QVERIFY(visibleMenus(window).contains("Livres"));
    QCOMPARE(visibleToolbar(window),
             (QStringList{"Rendre", "Emprunter", "Livres en retard", "Ajouter des livres",
                          "Ajouter emprunteurs", "Pour quitter"}));
    QCOMPARE(window.menuAction("&Nouveaux livres")->toolTip(),
             QString("Pour la siasie de nouveaux livres"));
    // A login lands on the books panel, ready for a scan.
    QVERIFY(window.panel(QString::fromUtf8("&Nouveaux livres"))->isVisible());
    // A successful login also opens the tips window and loads the reference lists, whose types
    // include "LIVRE".
    QVERIFY(window.tipsWindow()->isVisible());
    QVERIFY(t.library.referenceLists().types.contains("LIVRE"));
    window.tipsWindow()->close();

    // This answer is still queued when the refused "Pour commencer" fires, so it is left for
    // "Administrateur" to use.
    t.prompter.answer(QString("chouette"));
    window.command("Pour commencer")->trigger(); // hidden now, and not allowed any more
    QCOMPARE(t.library.role(), Role::Teacher);
    window.command("Administrateur")->trigger();
    QCOMPARE(t.library.role(), Role::Administrator);
    // Administrators see eight menus, "Outils" and "Configuration" among them.
    QCOMPARE(visibleMenus(window).size(), 8);
    QVERIFY(window.command("Configuration")->isVisible());
}

void TestMainWindow::wrongPasswordChangesNothing() {
    UiTestLibrary t;
    setPasswords(t, "chouette", "hibou");
    MainWindow window(t.library);
    window.show();
    // Only one answer is queued: the wrong password goes to "Pour commencer", and "Enseignant"
    // then finds none and counts as cancelled.
    t.prompter.answer(QString("merle"));
    window.command("Pour commencer")->trigger();
    window.command("Enseignant")->trigger(); // cancelled: no scripted answer left
    QCOMPARE(t.library.role(), Role::Visitor);
    QCOMPARE(visibleMenus(window), (QStringList{"Fichier", "Emprunts", "Aide"}));
    // No message other than the two password questions is shown, so a wrong password raises no
    // error box.
    for (const auto& m : t.prompter.messages())
        QCOMPARE(m.kind, QString("askText")); // nothing but the two questions
    QVERIFY(!window.tipsWindow()->isVisible());
}

void TestMainWindow::panelCommandsLeaveOnePanel() {
    UiTestLibrary t;
    setPasswords(t, "", "");
    MainWindow window(t.library);
    window.show();
    // A child widget registered as a floating box must be hidden by every panel command.
    QWidget floating(&window);
    window.addFloatingBox(&floating);
    // With both passwords empty, an empty answer is accepted and gives the administrator level.
    t.prompter.answer(QString(""));
    window.command("Pour commencer")->trigger();
    QCOMPARE(t.library.role(), Role::Administrator); // empty passwords, empty answer
    window.tipsWindow()->close();

    // "A propos" appears with the home panel, since that command shows the home panel.
    const std::pair<const char*, QWidget*> panels[] = {
        {"&Emprunter", window.panel("&Emprunter")},
        {"&Retours", window.panel("&Retours")},
        {"Configuration", window.panel("Configuration")},
        {"Coordonnées", window.panel(QString::fromUtf8("Coordonnées"))},
        {"A propos", window.homePanel()}};
    for (const auto& [caption, panel] : panels) {
        // The box is shown again before each command so that each command in turn has to hide it.
        floating.show();
        window.command(QString::fromUtf8(caption))->trigger();
        QVERIFY2(panel->isVisible(), caption);
        // visiblePanels counts shown panels; exactly one is allowed after each switch.
        QCOMPARE(visiblePanels(window), 1);
        QVERIFY(!floating.isVisible());
    }
    // With no passwords yet, the configuration panel reminds the administrator to set them.
    window.command("Configuration")->trigger();
    QVERIFY(
        qobject_cast<ConfigPanel*>(window.panel("Configuration"))->passwordReminder->isVisible());
}

void TestMainWindow::captionEntriesReachTheirControls() {
    UiTestLibrary t;
    MainWindow window(t.library);
    // Panels are made the first time they are shown; make them all.
    for (const Workbench::Command& c : window.workbench().commands())
        if (c.panel)
            window.panel(c.caption);
    // The caption table counts the controls attached to each caption entry, and no entry may have
    // more than CaptionTable::expectedCount allows.
    const CaptionTable& table = t.library.captions();
    for (int index : table.indices())
        QVERIFY2(table.count(index) <= CaptionTable::expectedCount(index),
                 qPrintable(QString("C%1").arg(index)));
    // Entries whose controls all exist by now.
    for (int index :
         {56,  57,  80,  81,  82,  83,  84,  85,  86,  87,  88,  89,  90,  91,  92,  93,
          94,  95,  68,  69,  72,  76,  112, 117, 58,  59,  60,  61,  62,  63,  64,  65,
          66,  67,  70,  71,  73,  74,  75,  77,  78,  96,  104, 224, 226, 227, 228, 229,
          230, 231, 232, 233, 234, 235, 236, 237, 238, 239, 240, 241, 242, 244, 245, 246,
          247, 248, 249, 250, 252, 253, 3,   4,   5,   6,   7,   8,   10,  11,  12,  13,
          14,  16,  17,  23,  25,  27,  29,  30,  31,  98,  221, 222, 223})
        QVERIFY2(table.count(index) == CaptionTable::expectedCount(index),
                 qPrintable(QString("C%1: %2").arg(index).arg(table.count(index))));

    // A language's captions and menu lines reach the window.
    QStringList lines;
    // Test language file layout: 56 menu lines, two more lines, then captions C0 to C253, one per
    // line.
    for (int i = 1; i <= 56; ++i)
        lines << QStringLiteral("Menu %1").arg(i);
    lines << "XXXXXXXXXX"
          << "YYYYYYYYYY";
    for (int i = 0; i <= 253; ++i)
        lines << QStringLiteral("C%1").arg(i);
    QVERIFY(TextFile::writeLines(t.paths.path("Languages/test.txt"), lines));
    // fichier.ini names test.txt in its [Language] section, and startUp reads it.
    QVERIFY(TextFile::writeLines(t.paths.path("fichier.ini"), {"[Language]", "Language=test.txt"}));
    window.startUp();
    QCOMPARE(window.menuLine(1)->text(), QString("Menu 1"));
    QCOMPARE(window.menuAction("&Quitter")->text(), QString("Menu 4"));
    QCOMPARE(window.toolbarAction("Pour quitter")->toolTip(), QString("C104"));
    QCOMPARE(
        qobject_cast<SchoolPanel*>(window.panel(QString::fromUtf8("Coordonnées")))->search->text(),
        QString("C252"));
}

void TestMainWindow::loanDeskReachesItsListsAndEmergencyFiles() {
    DeskLibrary t;
    MainWindow window(t.library);
    window.show();
    window.command("&Emprunter")->trigger();
    auto* desk = qobject_cast<LoanDeskPanel*>(window.panel("&Emprunter"));
    QVERIFY(desk && desk->isVisible());

    // "0 livre" shows the pupils of the class on the lists panel.
    t.library.setListsClass("CM1");
    // The "0 livre" button leaves the desk for the lists panel, which lists the pupils of CM1, and
    // the last message names the Emprunteurs_classe.csv export.
    desk->zeroLoansButton->click();
    auto* lists = qobject_cast<ListsPanel*>(window.panel(ListsPanel::commandCaption()));
    QVERIFY(lists && lists->isVisible() && !desk->isVisible());
    QCOMPARE(lists->classChoice->currentText(), QString("CM1"));
    QVERIFY(lists->page->toPlainText().contains("ELEVE1;Paul;CM1"));
    QVERIFY(t.prompter.texts().last().contains(" Emprunteurs_classe.csv"));

    // The emergency import is the administrator's; it opens the desk on the file's first loan.
    QVERIFY(!window.menuAction("Import Emprunts_Urgence.csv")->isVisible());
    t.library.setRole(Role::Administrator);
    // The queued answer is the path the import's file question receives.
    t.prompter.answer(QString(TESTS_DIR) + "/circulation/fixtures/Emprunts_Urgence.csv");
    window.command("Import Emprunts_Urgence.csv")->trigger();
    // Lets queued events run before the desk's state is checked.
    QCoreApplication::processEvents();
    QVERIFY(desk->isVisible());
    QVERIFY(desk->emergencyButton->isVisible());
    // The desk opens on the file's first loan, with its item code and surname filled in and the
    // emergency button shown.
    QCOMPARE(desk->itemCodeField->text(), QString("9782070612758"));
    QCOMPARE(desk->surnameField->text(), QString("MARTIN"));

    // "Afficher le journal" names the journal as it is spelt on disk (a library copied from
    // Windows) and opens that file on OK.
    QFile::remove(t.paths.path("Journal.csv"));
    const QString journal = t.paths.dataDir() + "/JOURNAL.csv";
    QVERIFY(TestFiles::write(journal, "Type;Date\r\n"));
    t.prompter.clear();
    t.prompter.answer(true);
    window.command("Afficher le journal")->trigger();
    // Two messages are expected: a notice naming the journal path followed by a space, answered OK
    // by the queued true, then one captioned "Excel". The opener then records the same path.
    QCOMPARE(t.prompter.messages().size(), 2);
    QVERIFY(t.prompter.messages().first().text.contains(journal + " "));
    QCOMPARE(t.prompter.messages().last().caption, QString("Excel"));
    QCOMPARE(t.opener.files, QStringList{journal});
}

void TestMainWindow::loanDeskCataloguesAnUnknownBook() {
    DeskLibrary t;
    MainWindow window(t.library);
    window.show();
    window.activateWindow();
    // ScanTyping sends keystrokes to whichever widget has focus, so the window must be active
    // before any scan.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.command("&Emprunter")->trigger();
    auto* desk = qobject_cast<LoanDeskPanel*>(window.panel("&Emprunter"));
    ScanTyping::settle();
    t.prompter.answer(true); // B21: catalogue it now
    QVERIFY(ScanTyping::scan("9780000000002"));
    QVERIFY(ScanTyping::scan(QString::fromUtf8("E&é"))); // Léa's card
    auto* books = qobject_cast<BooksPanel*>(window.panel(QString::fromUtf8("&Nouveaux livres")));
    // An unknown code scanned at the desk, followed by a borrower card, leaves the desk for the
    // books panel with the code already filled in.
    QVERIFY(books && books->isVisible() && !desk->isVisible());
    QCOMPARE(books->codeField->text(), QString("9780000000002"));
    // No source knows it (none is switched on here): told, set aside, then typed by hand.
    QCOMPARE(t.prompter.texts().last(), t.library.texts().b(B5));
    // The unfound code is appended to Isbn_non_trouves.csv, one code per line with CRLF endings.
    QCOMPARE(TestFiles::read(t.paths.path("Isbn_non_trouves.csv")),
             QByteArray("9780000000002\r\n"));
    books->titleField->setFocus();
    QTest::keyClicks(books->titleField, "Un livre de la classe");
    books->saveButton->click();
    ScanTyping::settle();

    // Back on the desk as it was left, with the code and today's date; the card lends it.
    QVERIFY(desk->isVisible());
    QCOMPARE(desk->itemCodeField->text(), QString("9780000000002"));
    QCOMPARE(desk->dueDateField->text(), QString("05/03/2024"));
    QCOMPARE(QApplication::focusWidget(), desk->borrowerField);
    QCOMPARE(desk->borrowerField->text(), QString("12")); // nothing else changed
    // A second scan of the card moves focus to the lend button, and Return lends the new item to
    // borrower 12.
    QVERIFY(ScanTyping::scan(QString::fromUtf8("E&é")));
    QCOMPARE(QApplication::focusWidget(), desk->lendButton);
    QVERIFY(ScanTyping::press(Qt::Key_Return));
    const QList<Item> stored = ItemStore::findByCode(t.db, "9780000000002");
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored.first().Titre, QString("Un livre de la classe"));
    QCOMPARE(stored.first().NumEmprunteur, 12);

    // Left for another panel halfway, the entry no longer goes back to the loan desk.
    t.prompter.answer(true);
    QVERIFY(ScanTyping::scan("9780000000019"));
    QVERIFY(ScanTyping::scan(QString::fromUtf8("E&é")));
    // loanDeskReturn is set while the entry began at the desk; switching to "&Retours" clears it,
    // so a later save stays on the books panel.
    QVERIFY(books->isVisible() && books->entry().loanDeskReturn());
    window.command("&Retours")->trigger();
    QVERIFY(!books->entry().loanDeskReturn());
    // The role is raised so the "&Nouveaux livres" command can be used again.
    t.library.setRole(Role::Teacher);
    window.command(QString::fromUtf8("&Nouveaux livres"))->trigger();
    QVERIFY(books->isVisible());
    books->codeField->setText("9780000000019");
    books->titleField->setText("Un autre livre");
    books->saveButton->click();
    ScanTyping::settle();
    QVERIFY(books->isVisible());
    QCOMPARE(ItemStore::findByCode(t.db, "9780000000019").size(), 1);

    // "Exporter N° ISBN" asks before it replaces codes still to look up; Cancel keeps them.
    t.library.setRole(Role::Administrator);
    // hors_connexion.csv holds codes still to look up; the export asks (A249) before replacing it.
    const QString list = t.paths.path("hors_connexion.csv");
    QVERIFY(TestFiles::write(list, "9782253004226\r\n"));
    t.prompter.clear();
    // Answering false cancels: only the question is shown and the file keeps its bytes.
    t.prompter.answer(false);
    window.command(QString::fromUtf8("Exporter N° ISBN"))->trigger();
    QCOMPARE(t.prompter.texts(), QStringList{t.library.texts().a(A249)});
    QCOMPARE(TestFiles::read(list), QByteArray("9782253004226\r\n"));
    // Answering true replaces the list, reports A122, and the file then begins with the library's
    // own code.
    t.prompter.answer(true);
    window.command(QString::fromUtf8("Exporter N° ISBN"))->trigger();
    QCOMPARE(t.prompter.texts().last(), t.library.texts().a(A122));
    QVERIFY(TestFiles::read(list).startsWith("9782070612758\r\n"));
}

PRETALIS_TEST(TestMainWindow)
#include "tst_MainWindow.moc"
