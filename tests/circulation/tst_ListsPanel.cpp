/*
 * Drives the lists panel, the overdue reminders and the zero-loans list against the ListsLibrary
 * fixture, with local FTP and SMTP test servers receiving the upload and the mail. Each test
 * builds its own fixture, so settings changed through useAccount() or through the panel do not
 * carry over between tests. The fixture's prompter and opener record every message and every file
 * or program the code would open, which is how the tests see confirmations, errors and launches
 * without a screen. The last test runs the program's command line for the same lists and
 * reminders.
 */
#include "circulation/ListsLibrary.h"
#include "circulation/ListsPanel.h"
#include "circulation/OverdueReminders.h"
#include "circulation/ZeroLoans.h"
#include "core/TextIds.h"
#include "support/FtpServer.h"
#include "support/Program.h"
#include "support/SmtpServer.h"
#include "support/TestRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

class TestListsPanel : public QObject {
    Q_OBJECT
private slots:
    void textListShownThenOpenedInTheSpreadsheet();
    void pageSentToTheSchoolSite();
    void remindersOneMailPerBorrower();
    void remindersOnlyToOneCheckedAddress();
    void remindersBySchoolProgramOrRefused();
    void zeroLoansAsksForAClass();
    void commandLine();
};

namespace {
// Fills the three settings the reminders need to send by SMTP: server, sender and password.
// remindersBySchoolProgramOrRefused clears the password afterwards to reach the refusal.
void useAccount(ListsLibrary& t, const QString& server) {
    Settings& s = t.library.settings();
    s.smtpServer = server;
    s.mailSender = "bcd@ecole.example";
    s.mailPassword = "Mot2Passe-secret";
}
} // namespace

void TestListsPanel::textListShownThenOpenedInTheSpreadsheet() {
    ListsLibrary t;
    t.library.settings().mailPassword = "Mot2Passe-secret";
    ListsPanel panel(t.library);
    // prepare() fills the widgets from the library and its settings, so it must run before any
    // field is read or any button clicked.
    panel.prepare();
    QCOMPARE(panel.mailPassword->text(), QString("(renseigné)")); // never the password itself
    panel.classChoice->setCurrentText("CM2");
    // The queued answer accepts the spreadsheet question that follows the done message.
    t.prompter.answer(true);
    panel.outTextButton->click();
    LoanLists lists(t.library);
    // The first message is the done message for the out text list, the second the confirmation
    // asking to open the result in the spreadsheet.
    QCOMPARE(t.prompter.messages().at(0).text, lists.doneMessage(LoanLists::Kind::OutText));
    QCOMPARE(t.prompter.messages().at(1).kind, QString("confirm"));
    QCOMPARE(t.prompter.messages().at(1).text, t.library.texts().b(B9));
    QCOMPARE(t.prompter.messages().at(1).caption, QString("Excel"));
    // Only the CSV is opened after the confirmation, not the HTML page.
    QCOMPARE(t.opener.files, QStringList{lists.outCsvPath()});
    QVERIFY(panel.page->toPlainText().contains("DUPONT"));
    QVERIFY(!panel.page->toPlainText().contains("MARTIN")); // the class narrows the page
    // The class chosen for the list is remembered by the library for later lists.
    QCOMPARE(t.library.listsClass(), QString("CM2"));

    // The overdue list with pictures: no question, the page shown; Cancel opens nothing.
    t.prompter.clear();
    t.opener.files.clear();
    panel.classChoice->setCurrentText("");
    panel.borrowerBox->setText("E&"); // "E1" on a French keyboard
    panel.overduePicturesButton->click();
    // The box is rewritten with the borrower number read from the typed card, so the filter
    // applied is borrower 1.
    QCOMPARE(panel.borrowerBox->text(), QString("1"));
    // The list with pictures shows only its done message: no spreadsheet question follows.
    QCOMPARE(t.prompter.texts(), QStringList{lists.doneMessage(LoanLists::Kind::OverduePictures)});
    // The mark in front of the stored mail is dropped on the page.
    QVERIFY(panel.page->toPlainText().contains("lea@example.org"));
    // The filter keeps borrower 1 only, so the third borrower's overdue copy stays off the page.
    QVERIFY(!panel.page->toPlainText().contains("ROUX"));
    QVERIFY(t.opener.files.isEmpty());
    // A borrower filter that cannot be read as a number is refused with a message that quotes what
    // was typed.
    panel.borrowerBox->setText("douze");
    panel.overdueTextButton->click();
    QVERIFY(t.prompter.texts().last().contains("douze"));
}

void TestListsPanel::pageSentToTheSchoolSite() {
    QTemporaryDir home;
    FtpServer server(home.path());
    // port() is zero when the server could not start; the test is then skipped with the server's
    // reason instead of failing.
    if (!server.port())
        QSKIP(qPrintable(server.why));
    ListsLibrary t;
    Settings& s = t.library.settings();
    s.ftp = true;
    s.ftpHost = server.host();
    s.ftpUser = FtpServer::User;
    s.ftpPassword = FtpServer::Password;
    s.ftpPage = "Livres_Sortis.html";
    ListsPanel panel(t.library);
    panel.prepare();

    // Not ticked: the page stays here.
    panel.outPicturesButton->click();
    QVERIFY(!QFile::exists(home.filePath("Livres_Sortis.html")));
    // Ticking the web box makes the same button upload the written page under the ftpPage name.
    panel.webUpdate->setChecked(true);
    panel.outPicturesButton->click();
    // The uploaded file must match the local page byte for byte.
    QCOMPARE(TestFiles::read(home.filePath("Livres_Sortis.html")),
             TestFiles::read(t.paths.path("Livres_Sortis.html")));

    // A server that does not answer: said, and the page kept here.
    t.prompter.clear();
    QFile::remove(home.filePath("Livres_Sortis.html"));
    // closedPort() gives a port with nothing listening, so the connection fails.
    s.ftpHost = QStringLiteral("127.0.0.1:%1").arg(FtpServer::closedPort());
    panel.outPicturesButton->click();
    QCOMPARE(t.prompter.messages().last().kind, QString("error"));
    // The error shown must not include the FTP password.
    QVERIFY(!t.prompter.texts().last().contains(FtpServer::Password));
    QVERIFY(QFile::exists(t.paths.path("Livres_Sortis.html")));
    // Switched off in the settings: nothing is tried.
    t.prompter.clear();
    s.ftp = false;
    s.ftpHost = server.host();
    panel.outPicturesButton->click();
    QCOMPARE(t.prompter.messages().size(), 1); // the page written, nothing else
    QVERIFY(!QFile::exists(home.filePath("Livres_Sortis.html")));
}

void TestListsPanel::remindersOneMailPerBorrower() {
    ListsLibrary t;
    // Léa has a second title overdue.
    t.lend(t.copy("Le Horla", "9782070360000", "9782070360000.jpg"), 1, "DUPONT", "Léa", "CM2",
           QDate(2024, 2, 20), "lea@example.org");
    // Writes the reminder template used for the mails. Its wording is not checked below, only the
    // titles and dates that reach the mail.
    QVERIFY(TestFiles::write(t.paths.path("Livre_retard.txt"),
                             "Bonjour, le livre \r\ndevait revenir le \r\n"));
    SmtpServer server(false, "eva@");
    useAccount(t, server.host());
    OverdueReminders reminders(t.library);
    // An empty filter plans reminders for every class. There is one reminder per address, not one
    // per copy.
    const OverdueReminders::Plan plan = reminders.plan({});
    QCOMPARE(plan.reminders.size(), 2);
    QCOMPARE(plan.reminders.at(0).mail, QString("lea@example.org"));
    // Both overdue titles of borrower 1 are grouped under the one reminder.
    QCOMPARE(plan.reminders.at(0).titles.size(), 2);

    // Cancelled at the preview: nothing goes.
    reminders.run(
        {}, [](const OverdueReminders::Plan&) { return false; }, nullptr);
    QCOMPARE(server.connections(), 0);

    OverdueReminders::Plan shown;
    t.prompter.clear();
    reminders.run(
        {},
        [&shown](const OverdueReminders::Plan& p) {
            // Keeps a copy of the plan the preview was given, to check what the user saw before
            // sending.
            shown = p;
            return true;
        },
        nullptr);
    // preview() holds one line per planned reminder here.
    QCOMPARE(shown.preview().size(), 2);
    // Eva's server refuses her: said, and Léa's mail went all the same.
    const QList<SmtpServer::Received> got = server.received();
    // Only one message reached the server: the refused recipient does not stop the others.
    QCOMPARE(got.size(), 1);
    // The envelope recipient is the cleaned address in angle brackets.
    QCOMPARE(got.first().to, QByteArrayList{"<lea@example.org>"});
    const QByteArray data = got.first().data;
    // The title's < and & reach the mail body unchanged.
    QVERIFY(data.contains("Tom & Jerry <1>"));
    QVERIFY(data.contains("Le Horla"));
    // Each title carries its own due date in dd/MM/yyyy form.
    QVERIFY(data.contains("04/03/2024") && data.contains("20/02/2024"));
    const QString summary = t.prompter.texts().last();
    // The summary starts with the count of reminders actually sent and then names the address that
    // was refused.
    QVERIFY2(summary.startsWith("1 rappel(s) envoyé(s)."), qPrintable(summary));
    QVERIFY(summary.contains("eva@example.fr"));

    // A class without anyone late sends nothing.
    t.prompter.clear();
    reminders.run(
        {"CM1", "", "", ""}, [](const OverdueReminders::Plan&) { return true; }, nullptr);
    QCOMPARE(server.received().size(), 1);
}

void TestListsPanel::remindersOnlyToOneCheckedAddress() {
    ListsLibrary t;
    // Zoé's and Paul's copies carry values that would add recipients.
    t.lend(t.copy("Le Horla", "9782070360000", "9782070360000.jpg"), 2, "MARTIN", "Zoé", "CM1",
           QDate(2024, 2, 20), "zoe@example.org; autre@ailleurs.fr");
    t.lend(t.copy("Nana", "9782070360001", "9782070360001.jpg"), 4, "BLANC", "Paul", "CM1",
           QDate(2024, 2, 20), "@&autre@ailleurs.fr");
    SmtpServer server;
    useAccount(t, server.host());
    OverdueReminders reminders(t.library);
    const OverdueReminders::Plan plan = reminders.plan({});
    QCOMPARE(plan.reminders.size(), 2); // Léa and Évelyne-Marie
    const QStringList toCheck{
        "BLANC Paul (CM1) <@&autre@ailleurs.fr> : adresse à vérifier",
        "MARTIN Zoé (CM1) <zoe@example.org; autre@ailleurs.fr> : adresse à vérifier"};
    // Each set-aside borrower gets one line with surname, first name, class and the raw value in
    // angle brackets; the two lines here come in surname order.
    QCOMPARE(plan.toCheck, toCheck);
    // preview() puts these lines after the two planned reminders.
    QCOMPARE(plan.preview().mid(2, 2), toCheck);

    reminders.run(
        {}, [](const OverdueReminders::Plan&) { return true; }, nullptr);
    QStringList to;
    for (const SmtpServer::Received& got : server.received())
        for (const QByteArray& address : got.to)
            to << QString::fromLatin1(address);
    // Across every message received, only the two single checked addresses appear as recipients.
    QCOMPARE(to, (QStringList{"<lea@example.org>", "<eva@example.fr>"}));
    const QString summary = t.prompter.texts().last();
    // The summary repeats the set-aside lines, so the values can be corrected by hand.
    QVERIFY2(summary.contains(toCheck.at(0)) && summary.contains(toCheck.at(1)),
             qPrintable(summary));
    // The lists hand no such value to a mailing program or a link.
    LoanLists lists(t.library);
    // Writes the overdue lists with an empty filter; neither the CSV nor the page may hold a
    // rejected value.
    QVERIFY(lists.write(LoanLists::Kind::OverduePictures, {}));
    QVERIFY(!TestFiles::read(lists.overdueCsvPath()).contains("ailleurs"));
    QVERIFY(!TestFiles::read(lists.overduePagePath()).contains("ailleurs"));
}

void TestListsPanel::remindersBySchoolProgramOrRefused() {
    ListsLibrary t;
    OverdueReminders reminders(t.library);
    // No password: the account message twice, nothing sent.
    useAccount(t, "127.0.0.1:1");
    t.library.settings().mailPassword.clear();
    bool asked = false;
    reminders.run(
        {}, [&asked](const OverdueReminders::Plan&) { return asked = true; }, nullptr);
    // One run shows the account message twice, and the preview is never reached.
    QCOMPARE(t.prompter.texts(),
             (QStringList{OverdueReminders::accountMessage(), OverdueReminders::accountMessage()}));
    QVERIFY(!asked);
    // The school's own program sends with the same account: refused the same way.
    t.library.settings().groupedMailProgram = "/usr/local/bin/envoi-rappels";
    t.prompter.clear();
    reminders.run(
        {}, [&asked](const OverdueReminders::Plan&) { return asked = true; }, nullptr);
    QCOMPARE(t.prompter.texts(),
             (QStringList{OverdueReminders::accountMessage(), OverdueReminders::accountMessage()}));
    QVERIFY(t.opener.programs.isEmpty());
    QVERIFY(!QFile::exists(t.paths.path("Livres_Retard_.csv")));
    // With the account filled: told once, then started with the overdue file written for it.
    t.library.settings().mailPassword = "Mot2Passe-secret";
    t.prompter.clear();
    reminders.run(
        {}, [&asked](const OverdueReminders::Plan&) { return asked = true; }, nullptr);
    QCOMPARE(t.prompter.texts(), QStringList{OverdueReminders::accountMessage()});
    QCOMPARE(t.opener.programs, QList<QStringList>{{"/usr/local/bin/envoi-rappels"}});
    QVERIFY(QFile::exists(t.paths.path("Livres_Retard_.csv")));
    QVERIFY(!asked);
}

void TestListsPanel::zeroLoansAsksForAClass() {
    ListsLibrary t;
    ListsPanel panel(t.library);
    panel.prepare();
    // A class made only of a space counts as no class.
    panel.classChoice->setCurrentText(" ");
    panel.zeroLoansButton->click();
    QCOMPARE(t.prompter.texts(), QStringList{ZeroLoans::noClassMessage()});
    QCOMPARE(t.prompter.messages().last().kind, QString("warn"));
    // The zero-loans page is written to the Livres_Retard.html path, and it must not be written on
    // a refusal.
    QVERIFY(!QFile::exists(t.paths.path("Livres_Retard.html")));
    // The browser button stays disabled while no page has been written.
    QVERIFY(!panel.openInBrowserButton->isEnabled());

    t.prompter.clear();
    panel.classChoice->setCurrentText("CM2");
    panel.zeroLoansButton->click();
    // Only the ASCII start of the row is compared: surname, then a semicolon, then the first
    // letter of the first name.
    QVERIFY(TestFiles::read(t.paths.path("Livres_Retard.html")).contains("DUPONT;L"));
    // A written page enables the browser button.
    QVERIFY(panel.openInBrowserButton->isEnabled());
}

void TestListsPanel::commandLine() {
    ListsLibrary t;
    const QString dir = t.paths.dataDir();
    TestProgram::Run r =
        TestProgram::run({"--data-dir", dir, "lists", "overdue", "--class", "CM2"});
    QCOMPARE(r.status, 0);
    // The command prints the page path and then the CSV path, each on its own line.
    QCOMPARE(r.out,
             t.paths.path("Livres_Retard.html") + "\n" + t.paths.path("Livres_Retard_.csv") + "\n");
    QVERIFY(TestFiles::read(t.paths.path("Livres_Retard_.csv")).contains("DUPONT"));
    // The class filter leaves out the third borrower's copy, since the third borrower has no
    // class.
    QVERIFY(!TestFiles::read(t.paths.path("Livres_Retard_.csv")).contains("ROUX"));
    r = TestProgram::run({"--data-dir", dir, "lists", "sideways"});
    // A list kind the command does not know must fail with a non-zero status.
    QVERIFY(r.status != 0);

    SmtpServer server;
    // The SMTP server for the command is given only in this fichier.ini, so the send below can
    // reach the test server only through it.
    QVERIFY(TestFiles::write(t.paths.path("fichier.ini"),
                             QString("[mail]\r\nMailBCDgmailcom=bcd@ecole.example\r\nMDPBCD=x\r\n"
                                     "SMTPBCD=%1\r\n")
                                 .arg(server.host())
                                 .toLatin1()));
    // Names and titles reach the terminal cleaned: no escape sequence, no NUL cutting the rest.
    t.lend(t.copy("Nana\x1b[31m", "9782070360001", "9782070360001.jpg"), 4,
           QString("BLANC") + QChar(0) + "X", "Paul\a", "CM1", QDate(2024, 2, 20),
           "paul@example.org");
    r = TestProgram::run({"--data-dir", dir, "send-reminders", "--dry-run"});
    QCOMPARE(r.status, 0);
    // Traced: each control character becomes a space, so ESC leaves a space before [31m, NUL
    // splits the surname into two words, and BEL plus the separator gives two spaces before (CM1).
    // The count of 3 includes the copy just added; the sent lines come in surname order and the
    // borrower without a mail comes last.
    QCOMPARE(r.out.split('\n'),
             (QStringList{"3 rappel(s) à envoyer",
                          "BLANC X Paul  (CM1) <paul@example.org> : Nana [31m (retour prévu le "
                          "20/02/2024)",
                          "DUPONT Léa (CM2) <lea@example.org> : Tom & Jerry <1> (retour prévu le "
                          "04/03/2024)",
                          "ROUX Évelyne-Ma () <eva@example.fr> : Zazie dans le métro (retour "
                          "prévu le 01/02/2024)",
                          "MARTIN Zoé (CM1) : pas d'adresse mail, pas de rappel", // real clock
                          ""}));
    // --dry-run only lists the reminders and never connects.
    QCOMPARE(server.connections(), 0);
    r = TestProgram::run({"--data-dir", dir, "send-reminders", "--class", "CM2"});
    QCOMPARE(r.status, 0);
    // With the CM2 filter exactly one reminder is sent.
    QCOMPARE(server.received().size(), 1);
}

PRETALIS_TEST(TestListsPanel)
#include "tst_ListsPanel.moc"
