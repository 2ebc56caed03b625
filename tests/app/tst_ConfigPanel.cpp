/*
 * Exercises ConfigPanel against a library whose fichier.ini the test writes before start(t).
 * prepare() fills the widgets from the settings in force, accept() writes them back, and iniValue
 * reads the file to see what was stored. The first test takes one panel through several prepare
 * and accept rounds, each starting from what the previous round saved. The second checks that a
 * stored loan duration survives a round trip and appears only once in the list.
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
#include "core/ProfileFile.h"
#include "core/TextFile.h"
#include "db/ItemStore.h"
#include "support/Files.h"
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
#include <QTextEdit>
#include <QToolBar>
#include <QtTest>
#include <csignal>
#include <zip.h>

#include <csignal>

using namespace AppTests;

class TestConfigPanel : public QObject {
    Q_OBJECT
private slots:
    void panelShowsTheSettingsInForce();
    void loanDurationKeepsWhatIsStored_data();
    void loanDurationKeepsWhatIsStored();
};

void TestConfigPanel::panelShowsTheSettingsInForce() {
    UiTestLibrary t;
    // The ini is written before start(t), so the settings in force come from these lines.
    QVERIFY(TextFile::writeLines(t.paths.path("fichier.ini"),
                                 {"[Animation]", "AnimConfig=TRUE", "[ftpbool]", "ftpbool=0",
                                  "[ChasseLivrebool]", "ChasseLivrebool=0",
                                  QString::fromUtf8("[Prêt]"), "PretDefautTexte=03 mois",
                                  "[Mots de passe]", "MDP_Administrateur=x", "MDP_Enseignant=y"}));
    start(t);
    ConfigPanel panel(t.library);
    panel.prepare();
    QVERIFY(panel.animation->isChecked());
    QVERIFY(!panel.shareImages->isChecked());
    QVERIFY(!panel.chasseLivre->isChecked());
    QCOMPARE(panel.loanDuration->currentText(), QString("03 mois"));
    QCOMPARE(panel.admin->echoMode(), QLineEdit::Password);
    QVERIFY(panel.passwordReminder->isHidden());
    // OK without touching anything keeps the remote backup off and the duration as it was.
    panel.accept();
    QCOMPARE(iniValue(t, "ftpbool", "ftpbool"), QString("0"));
    QCOMPARE(iniValue(t, QString::fromUtf8("Prêt"), "PretDefautTexte"), QString("03 mois"));
    QCOMPARE(iniValue(t, "Animation", "AnimConfig"), QString("TRUE"));
    // The open catalogues are ticked while their keys are missing.
    QVERIFY(panel.bnf->isChecked() && panel.openLibrary->isChecked() &&
            panel.googleBooks->isChecked());

    // A mismatch empties both fields.
    panel.prepare();
    // Only the confirmation changes, so it no longer matches the admin field that prepare
    // refilled.
    panel.adminConfirm->setText("autre");
    panel.accept();
    // After the refusal both password fields are cleared for retyping.
    QVERIFY(panel.admin->text().isEmpty() && panel.adminConfirm->text().isEmpty());

    // The reference files open in the text editor, once for a double-click.
    panel.show();
    // Item geometry and mouse events need the panel shown and exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QListWidgetItem* genre = panel.files->findItems("GENRE.TXT", Qt::MatchExactly).first();
    const QPoint at = panel.files->visualItemRect(genre).center();
    // A single click must open nothing; the double-click opens GENRE.TXT once, so the edited list
    // holds only that path.
    QTest::mouseClick(panel.files->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(panel.files->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(t.opener.edited, QStringList{t.paths.path("GENRE.TXT")});
    QVERIFY(t.opener.files.isEmpty()); // never the desktop's program for its type

    // An open catalogue unticked is written with the other switches.
    panel.prepare();
    // Unticking writes 0 under the key's own section, and the setting in force changes at once.
    panel.googleBooks->setChecked(false);
    panel.accept();
    QCOMPARE(iniValue(t, "GoogleBooksbool", "GoogleBooksbool"), QString("0"));
    QVERIFY(!t.library.settings().source("GoogleBooksbool"));
}

void TestConfigPanel::loanDurationKeepsWhatIsStored_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("saved");
    QTest::newRow("in the list") << "03 mois"
                                 << "03 mois"
                                 << "03 mois";
    // A value outside the list is shown and saved as it is, not replaced by a list entry.
    QTest::newRow("not in the list") << "15 jours"
                                     << "15 jours"
                                     << "15 jours";
    // With no stored value, the panel shows and saves 7 jours.
    QTest::newRow("none yet") << ""
                              << "7 jours"
                              << "7 jours";
}

void TestConfigPanel::loanDurationKeepsWhatIsStored() {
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
    // Counts the entries equal to the shown text; a stored value added again on each prepare would
    // count 2 here.
    int copies = 0;
    for (int i = 0; i < panel.loanDuration->count(); ++i)
        copies += panel.loanDuration->itemText(i) == shown;
    QCOMPARE(copies, 1);
}

PRETALIS_TEST(TestConfigPanel)
#include "tst_ConfigPanel.moc"
