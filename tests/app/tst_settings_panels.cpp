/*
 * Checks the settings layer and the panels that edit it: fichier.ini creation and rewriting, the
 * Configuration form checks, ConfigPanel, the school details lookup and save, the language
 * chooser, the tips window and the caption table. start() repeats program start-up through
 * Startup::loadSettings, which writes fichier.ini when it is missing and loads the language texts.
 * iniValue reopens the file from disk on every call, so the checks see what was really written
 * rather than the settings held in memory. The tests drive the panels through their public widgets
 * and methods (prepare, accept, searchSchool, saveSchool, confirm). They read the outcome from the
 * UiTestLibrary prompter, opener, clock and files.
 */
#include "app/ConfigPanel.h"
#include "app/Configuration.h"
#include "app/LanguageWindow.h"
#include "app/MainWindow.h"
#include "app/SchoolDetails.h"
#include "app/SchoolPanel.h"
#include "app/Startup.h"
#include "app/TipsWindow.h"
#include "core/ProfileFile.h"
#include "core/TextFile.h"
#include "support/Files.h"
#include "support/TestRegistry.h"
#include "support/UiTestLibrary.h"
#include "ui/Workbench.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest>

namespace {

// Loads a fresh ProfileFile on each call. A failed load stops the whole run through qFatal instead
// of failing one check. "(absent)" is passed as the fallback, so an expected QString() means the
// key exists with an empty value.
QString iniValue(UiTestLibrary& t, const QString& section, const QString& key) {
    ProfileFile f(t.paths.path("fichier.ini"));
    if (const Outcome loaded = f.load(); !loaded)
        qFatal("%s", qPrintable(loaded.text()));
    return f.value(section, key, "(absent)");
}

// A library started as the program starts: settings and language read.
void start(UiTestLibrary& t) {
    // Can be called again on the same library; firstStartWritesTheFileAndLoadsFrench uses a second
    // call as a restart.
    Startup(t.library).loadSettings();
}
} // namespace

class TestSettingsPanels : public QObject {
    Q_OBJECT
private slots:
    void firstStartWritesTheFileAndLoadsFrench();
    void unsafeLanguageNameStaysInLanguages();
    void configurationOkStoresSwitchesAsNumbers();
    void passwordChecks_data();
    void passwordChecks();
    void panelShowsTheSettingsInForce();
    void loanDurationKeepsWhatIsStored_data();
    void loanDurationKeepsWhatIsStored();
    void unknownSchoolCanStillBeSaved();
    void schoolNumberTooShort();
    void languageWindowAcceptsOnlyTxt();
    void tipsAreDrawnFromTheFile();
    void tipsShowStockTakeInstructions();
    void captionEntriesReachTheirControls();
};

// Starts with no fichier.ini. The file start writes must begin with the password section using
// CRLF line ends, and the French texts must be loaded.
void TestSettingsPanels::firstStartWritesTheFileAndLoadsFrench() {
    UiTestLibrary t;
    QVERIFY(!QFile::exists(t.paths.path("fichier.ini")));
    start(t);
    QVERIFY(TestFiles::read(t.paths.path("fichier.ini")).startsWith("[Mots de passe]\r\n"));
    QCOMPARE(t.library.texts().c(0), QString("Titre"));
    QVERIFY(!t.library.texts().a(TextA(65)).isEmpty());
    QVERIFY(!t.library.sharedBaseOn()); // no server configured

    // An empty language is written back as the default.
    ProfileFile f(t.paths.path("fichier.ini"));
    QVERIFY(f.load());
    f.setValue("Language", "Language", "");
    QVERIFY(f.save());
    start(t);
    QCOMPARE(iniValue(t, "Language", "Language"), QString("francais.txt"));
}

void TestSettingsPanels::unsafeLanguageNameStaysInLanguages() {
    UiTestLibrary t;
    // The stored name climbs out of the Languages folder with "../"; start must not load that
    // file.
    QVERIFY(
        TextFile::writeLines(t.paths.path("fichier.ini"), {"[Language]", "Language=../Test1.bib"}));
    start(t);
    QCOMPARE(t.library.texts().menu(1), QString("Fichier")); // French, not another file
}

void TestSettingsPanels::configurationOkStoresSwitchesAsNumbers() {
    UiTestLibrary t;
    start(t);
    QVERIFY(!t.library.settings().source("Amazonbool")); // "true" reads as off
    Configuration config(t.library);
    // current() returns the form filled from the settings in force; apply checks it, then writes
    // fichier.ini and updates the settings.
    Configuration::Form form = config.current();
    using F = Configuration::Field;
    form[F::Admin] = form[F::AdminConfirm] = "chouette";
    form[F::Teacher] = form[F::TeacherConfirm] = "hibou";
    form[F::Amazon] = true;
    form[F::LoanDuration] = "14 jours";
    QCOMPARE(config.apply(form), Configuration::Result::Saved);
    // Switches are written as "1" or "0", while AnimConfig keeps its TRUE/FALSE spelling.
    QCOMPARE(iniValue(t, "Amazonbool", "Amazonbool"), QString("1"));
    QCOMPARE(iniValue(t, "ChasseLivrebool", "ChasseLivrebool"), QString("0"));
    QCOMPARE(iniValue(t, "Bcdbool", "Bcdbool"), QString("1")); // its default, on
    QCOMPARE(iniValue(t, "ftpbool", "ftpbool"), QString("0"));
    QCOMPARE(iniValue(t, "Mots de passe", "MDP_Administrateur"), QString("chouette"));
    QCOMPARE(iniValue(t, QString::fromUtf8("Prêt"), "PretDefautTexte"), QString("14 jours"));
    QCOMPARE(iniValue(t, "Animation", "AnimConfig"), QString("FALSE"));
    QVERIFY(t.library.settings().source("Amazonbool"));
    QVERIFY(t.prompter.messages().isEmpty());
    // The same key with other capitals was replaced, not added.
    QCOMPARE(TestFiles::read(t.paths.path("fichier.ini")).count("hasseLivre"), 2);
}

// The message column holds the TextA position expected as the only prompt, 0 for no prompt at all,
// and -1 for a single prompt in the code's own words mentioning "mot de passe". The administrator
// pair is checked before the teacher pair, so the teacher rows use a valid administrator pair.
void TestSettingsPanels::passwordChecks_data() {
    QTest::addColumn<QString>("admin");
    QTest::addColumn<QString>("adminConfirm");
    QTest::addColumn<QString>("teacher");
    QTest::addColumn<QString>("teacherConfirm");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("message"); // A position shown, 0 for none
    QTest::newRow("admin mismatch") << "a"
                                    << "b"
                                    << "t"
                                    << "t" << int(Configuration::Result::AdminMismatch) << 65;
    QTest::newRow("admin empty") << ""
                                 << ""
                                 << "t"
                                 << "t" << int(Configuration::Result::AdminEmpty) << 66;
    QTest::newRow("teacher mismatch") << "a"
                                      << "a"
                                      << "t"
                                      << "u" << int(Configuration::Result::TeacherMismatch) << 65;
    QTest::newRow("teacher empty") << "a"
                                   << "a"
                                   << ""
                                   << "" << int(Configuration::Result::TeacherEmpty) << 0;
    // Passwords the file could not give back after a restart are refused as typed.
    const QString snowman = QString::fromUtf8("n\u2603ige");
    QTest::newRow("admin outside cp1252")
        << snowman << snowman << "t"
        << "t" << int(Configuration::Result::AdminUnstorable) << -1;
    // Leading or trailing blanks make a password unstorable too, as do characters outside cp1252.
    QTest::newRow("admin leading blank")
        << " a"
        << " a"
        << "t"
        << "t" << int(Configuration::Result::AdminUnstorable) << -1;
    QTest::newRow("teacher trailing blank")
        << "a"
        << "a"
        << "t "
        << "t " << int(Configuration::Result::TeacherUnstorable) << -1;
    QTest::newRow("teacher emoji")
        << "a"
        << "a" << QString::fromUtf8("chat\U0001F408") << QString::fromUtf8("chat\U0001F408")
        << int(Configuration::Result::TeacherUnstorable) << -1;
}

void TestSettingsPanels::passwordChecks() {
    QFETCH(QString, admin);
    QFETCH(QString, adminConfirm);
    QFETCH(QString, teacher);
    QFETCH(QString, teacherConfirm);
    QFETCH(int, outcome);
    QFETCH(int, message);
    UiTestLibrary t;
    start(t);
    // The file bytes are captured before apply, so any rewrite, even one with unchanged values,
    // would fail the byte comparison.
    const QByteArray before = TestFiles::read(t.paths.path("fichier.ini"));
    Configuration config(t.library);
    Configuration::Form form = config.current();
    using F = Configuration::Field;
    form[F::Admin] = admin;
    form[F::AdminConfirm] = adminConfirm;
    form[F::Teacher] = teacher;
    form[F::TeacherConfirm] = teacherConfirm;
    QCOMPARE(int(config.apply(form)), outcome);
    QCOMPARE(TestFiles::read(t.paths.path("fichier.ini")), before); // nothing stored
    QCOMPARE(t.library.settings().adminPassword, QString());        // nor put in force
    if (message < 0) {                                              // our own words saying why
        QCOMPARE(t.prompter.texts().size(), 1);
        QVERIFY(t.prompter.texts().first().contains("mot de passe", Qt::CaseInsensitive));
    } else {
        QCOMPARE(t.prompter.texts(),
                 message ? QStringList{t.library.texts().a(TextA(message))} : QStringList{});
    }
}

void TestSettingsPanels::panelShowsTheSettingsInForce() {
    UiTestLibrary t;
    QVERIFY(TextFile::writeLines(t.paths.path("fichier.ini"),
                                 {"[Animation]", "AnimConfig=TRUE", "[ftpbool]", "ftpbool=0",
                                  "[ChasseLivrebool]", "ChasseLivrebool=0",
                                  QString::fromUtf8("[Prêt]"), "PretDefautTexte=03 mois",
                                  "[Mots de passe]", "MDP_Administrateur=x", "MDP_Enseignant=y"}));
    start(t);
    ConfigPanel panel(t.library);
    // prepare loads the panel's widgets from the settings in force; the test reads them directly.
    panel.prepare();
    QVERIFY(panel.animation->isChecked());
    QVERIFY(!panel.shareImages->isChecked());
    QVERIFY(!panel.chasseLivre->isChecked());
    QCOMPARE(panel.loanDuration->currentText(), QString("03 mois"));
    QCOMPARE(panel.admin->echoMode(), QLineEdit::Password);
    // Both passwords are set in this file, so the reminder is hidden; panelCommandsLeaveOnePanel
    // shows it with empty ones.
    QVERIFY(panel.passwordReminder->isHidden());
    // OK without touching anything keeps the remote backup off and the duration as it was.
    panel.accept();
    QCOMPARE(iniValue(t, "ftpbool", "ftpbool"), QString("0"));
    QCOMPARE(iniValue(t, QString::fromUtf8("Prêt"), "PretDefautTexte"), QString("03 mois"));
    QCOMPARE(iniValue(t, "Animation", "AnimConfig"), QString("TRUE"));

    // A mismatch empties both fields.
    panel.prepare();
    panel.adminConfirm->setText("autre");
    panel.accept();
    QVERIFY(panel.admin->text().isEmpty() && panel.adminConfirm->text().isEmpty());

    // The reference files open in the text editor, once for a double-click.
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QListWidgetItem* genre = panel.files->findItems("GENRE.TXT", Qt::MatchExactly).first();
    const QPoint at = panel.files->visualItemRect(genre).center();
    // A single click comes first, so the check also shows that a click alone opens nothing and the
    // double-click opens the file exactly once.
    QTest::mouseClick(panel.files->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(panel.files->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(t.opener.edited, QStringList{t.paths.path("GENRE.TXT")});
    QVERIFY(t.opener.files.isEmpty()); // never the desktop's program for its type
}

// A stored duration is shown and saved as it is even when it is not one of the list entries. With
// none stored, the panel shows and saves "7 jours".
void TestSettingsPanels::loanDurationKeepsWhatIsStored_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("saved");
    QTest::newRow("in the list") << "03 mois"
                                 << "03 mois"
                                 << "03 mois";
    QTest::newRow("not in the list") << "15 jours"
                                     << "15 jours"
                                     << "15 jours";
    QTest::newRow("none yet") << ""
                              << "7 jours"
                              << "7 jours";
}

void TestSettingsPanels::loanDurationKeepsWhatIsStored() {
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(QString, saved);
    UiTestLibrary t;
    QVERIFY(TextFile::writeLines(t.paths.path("fichier.ini"),
                                 {QString::fromUtf8("[Prêt]"), "PretDefautTexte=" + stored,
                                  "[Mots de passe]", "MDP_Administrateur=x", "MDP_Enseignant=y"}));
    start(t);
    ConfigPanel panel(t.library);
    panel.prepare();
    QCOMPARE(panel.loanDuration->currentText(), shown);
    panel.accept();
    QCOMPARE(iniValue(t, QString::fromUtf8("Prêt"), "PretDefautTexte"), saved);
    // Opened again, the list holds the stored value once.
    panel.prepare();
    int copies = 0;
    for (int i = 0; i < panel.loanDuration->count(); ++i)
        copies += panel.loanDuration->itemText(i) == shown;
    QCOMPARE(copies, 1);
}

void TestSettingsPanels::unknownSchoolCanStillBeSaved() {
    UiTestLibrary t;
    start(t);
    // The row has lower- and upper-case letters in its number. The next search types the number in
    // lower case with surrounding blanks, and the lookup must still find the row.
    t.db.exec("INSERT INTO identification (NUMERO, Nom, Ville, F5) VALUES (?, ?, ?, ?)",
              {"0751234A", "ECOLE JULES FERRY", "PARIS", "ce.0751234a@ac-paris.fr"});
    SchoolPanel panel(t.library);
    panel.prepare();
    QVERIFY(panel.ok->isHidden());
    QVERIFY(panel.name->isHidden());

    panel.number->setText(" 0751234a ");
    panel.searchSchool();
    QCOMPARE(panel.name->text(), QString("ECOLE JULES FERRY"));
    QCOMPARE(panel.academy->text(), QString("par"));
    QVERIFY(t.prompter.messages().isEmpty());

    // An unknown number shows two TextA texts joined by a newline. The name field then becomes
    // editable, with its label "Nom" and OK shown, so the school can be typed in by hand.
    panel.number->setText("0999999Z");
    panel.searchSchool();
    QCOMPARE(t.prompter.texts(),
             QStringList{t.library.texts().a(TextA(70)) + "\n" + t.library.texts().a(TextA(71))});
    QCOMPARE(panel.nameLabel->text(), QString("Nom"));
    QVERIFY(!panel.ok->isHidden());
    panel.name->setText("École du Moulin");
    panel.town->setText("Ornans");
    panel.mail->setText("ecole@ornans.fr");
    // saveSchool stores the name and town in upper case, with accented capitals kept, as "ÉCOLE"
    // shows.
    panel.saveSchool();
    QCOMPARE(iniValue(t, "Coordonnees", "RNE"), QString("0999999Z"));
    QCOMPARE(iniValue(t, "Coordonnees", "NOM_Ecole"), QString::fromUtf8("ÉCOLE DU MOULIN"));
    QCOMPARE(iniValue(t, "Coordonnees", "Academie"), QString()); // mail of 15 characters
    QCOMPARE(t.library.settings().town, QString("ORNANS"));

    // Chercher with an empty number leaves OK and Annuler usable.
    panel.number->clear();
    panel.searchSchool();
    QVERIFY(!panel.ok->isHidden() && !panel.cancel->isHidden());
}

void TestSettingsPanels::schoolNumberTooShort() {
    UiTestLibrary t;
    start(t);
    SchoolDetails school(t.library);
    // The checks run in order: number missing, number of 7 characters too short (8 is accepted),
    // then name blank after trimming. Only the too-short case shows a message, and nothing is
    // written.
    QCOMPARE(school.save("", "X", "", ""), SchoolDetails::Result::NumberMissing);
    QCOMPARE(school.save("0751234", "X", "", ""), SchoolDetails::Result::NumberTooShort);
    QCOMPARE(t.prompter.texts(), QStringList{t.library.texts().a(TextA(76))});
    QCOMPARE(school.save("0751234A", " ", "", ""), SchoolDetails::Result::NameMissing);
    QCOMPARE(iniValue(t, "Coordonnees", "RNE"), QString());
}

void TestSettingsPanels::languageWindowAcceptsOnlyTxt() {
    UiTestLibrary t;
    start(t);
    // Files without a txt extension must not be offered.
    QVERIFY(TextFile::writeLines(t.paths.path("Languages/notes.doc"), {"x"}));
    LanguageWindow window(t.library);
    window.refresh();
    QCOMPARE(window.label()->text(), QString("Language francais.txt"));
    QStringList offered;
    for (int i = 0; i < window.choice()->count(); ++i)
        offered << window.choice()->itemText(i);
    // Only the two French files are listed; notes.doc is left out.
    QCOMPARE(offered, (QStringList{"francais.txt", "info_francais.txt"}));
    window.choice()->setCurrentText("info_francais.txt");
    window.confirm();
    QCOMPARE(iniValue(t, "Language", "Language"), QString("info_francais.txt"));
    QCOMPARE(t.prompter.texts(), QStringList{"Restart Pretalis"});
    QCOMPARE(window.label()->text(), QString("Language info_francais.txt"));

    // Offered but refused: OK does nothing, says nothing, writes nothing.
    t.prompter.clear();
    // The upper-case extension is listed, as the next lines show, but confirm refuses it. A folder
    // whose name ends in .txt is not listed at all.
    QVERIFY(TextFile::writeLines(t.paths.path("Languages/ANGLAIS.TXT"), {"File"}));
    QVERIFY(QDir().mkpath(t.paths.path("Languages/dossier.txt")));
    window.refresh();
    QVERIFY(window.choice()->findText("dossier.txt") < 0); // folders are not offered
    const QByteArray before = TestFiles::read(t.paths.path("fichier.ini"));
    window.choice()->setCurrentText("ANGLAIS.TXT");
    QCOMPARE(window.choice()->currentText(), QString("ANGLAIS.TXT"));
    window.confirm();
    QCOMPARE(TestFiles::read(t.paths.path("fichier.ini")), before);
    QVERIFY(t.prompter.texts().isEmpty());
}

void TestSettingsPanels::tipsAreDrawnFromTheFile() {
    UiTestLibrary t;
    start(t);
    const QStringList lines = TextFile::readLines(t.paths.path("Languages/info_francais.txt"));
    TipsWindow tips(t.library);
    QList<int> draws;
    // The injected draw function records each bound it gets and always returns the highest allowed
    // value, bound - 1, which makes the chosen tip predictable.
    tips.setRandom([&](int bound) {
        draws << bound;
        return bound - 1;
    });
    // The clock seconds decide how many draws prepare makes, so the fixed time fixes the draw
    // count.
    t.clock.set(QDateTime(QDate(2024, 12, 25), QTime(10, 0, 5)));
    tips.prepare(false);
    QCOMPARE(draws.size(), 7);           // the second (5) plus two
    QCOMPARE(tips.text(), lines.at(29)); // last draw 23: line 30 of the file
    QCOMPARE(tips.windowTitle(), lines.at(0));
    QCOMPARE(tips.nextButton()->text(), QString("Suivant"));

    tips.setRandom([](int) { return 0; });
    tips.nextTip();
    QCOMPARE(tips.text(), lines.at(0));

    // Shown, "Terminer" has the focus: Return closes the window.
    tips.prepare(false);
    tips.show();
    QVERIFY(QTest::qWaitForWindowActive(&tips));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(tips.closeButton()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(!tips.isVisible());
}

void TestSettingsPanels::tipsShowStockTakeInstructions() {
    UiTestLibrary t;
    start(t);
    TipsWindow tips(t.library);
    // prepare(true) shows the yearly stock-take instructions instead of a random tip, and the
    // marker line must not be part of the text shown.
    tips.prepare(true);
    QVERIFY(tips.text().startsWith("Inventaire annuel"));
    QVERIFY(!tips.text().contains("ZZZZZZZZZZ"));

    // A tips file of empty lines: "Suivant" does nothing and never loops.
    QVERIFY(TextFile::writeLines(t.paths.path("Languages/info_francais.txt"), {"", "", ""}));
    // The file is replaced after prepare. With no non-empty line to pick, nextTip must return and
    // keep the current text.
    tips.nextTip();
    QVERIFY(tips.text().startsWith("Inventaire annuel"));
}

void TestSettingsPanels::captionEntriesReachTheirControls() {
    UiTestLibrary t;
    MainWindow window(t.library);
    // Panels are made the first time they are shown; make them all.
    for (const Workbench::Command& c : window.workbench().commands())
        if (c.panel)
            window.panel(c.caption);
    const CaptionTable& table = t.library.captions();
    // No index may have more controls than CaptionTable::expectedCount; the listed indices must
    // reach it exactly once all panels exist.
    for (int index : table.indices())
        QVERIFY2(table.count(index) <= CaptionTable::expectedCount(index),
                 qPrintable(QString("C%1").arg(index)));
    // Entries whose controls all exist by now.
    for (int index : {104, 224, 226, 227, 228, 229, 230, 231, 232, 233, 234, 235, 236, 237,
                      238, 239, 240, 241, 242, 244, 245, 246, 247, 248, 249, 250, 252, 253})
        QVERIFY2(table.count(index) == CaptionTable::expectedCount(index),
                 qPrintable(QString("C%1: %2").arg(index).arg(table.count(index))));

    // A language's captions and menu lines reach the window.
    QStringList lines;
    // The test language file is laid out as 56 menu lines, then two marker lines, then captions C0
    // to C253, one per line. Each line's text names its own slot, so a wrong mapping shows at
    // once.
    for (int i = 1; i <= 56; ++i)
        lines << QStringLiteral("Menu %1").arg(i);
    lines << "XXXXXXXXXX"
          << "YYYYYYYYYY";
    for (int i = 0; i <= 253; ++i)
        lines << QStringLiteral("C%1").arg(i);
    QVERIFY(TextFile::writeLines(t.paths.path("Languages/test.txt"), lines));
    // fichier.ini is overwritten with only the language section, so startUp reads test.txt.
    QVERIFY(TextFile::writeLines(t.paths.path("fichier.ini"), {"[Language]", "Language=test.txt"}));
    window.startUp();
    QCOMPARE(window.menuLine(1)->text(), QString("Menu 1"));
    QCOMPARE(window.menuAction("&Quitter")->text(), QString("Menu 4"));
    QCOMPARE(window.toolbarAction("Pour quitter")->toolTip(), QString("C104"));
    QCOMPARE(
        qobject_cast<SchoolPanel*>(window.panel(QString::fromUtf8("Coordonnées")))->search->text(),
        QString("C252"));
}

PRETALIS_TEST(TestSettingsPanels)
#include "tst_settings_panels.moc"
