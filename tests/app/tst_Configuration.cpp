/*
 * Tests Configuration, the form logic behind the settings panel. current() gives a Form keyed by
 * Configuration::Field, and apply() checks it and returns a Result. Saved writes fichier.ini and
 * puts the values in force, while the refusals tested here leave both untouched. The first test
 * checks how switches, passwords and the loan duration are written; the second checks each
 * password refusal and what the prompter shows.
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

class TestConfiguration : public QObject {
    Q_OBJECT
private slots:
    void configurationOkStoresSwitchesAsNumbers();
    void passwordChecks_data();
    void passwordChecks();
};

void TestConfiguration::configurationOkStoresSwitchesAsNumbers() {
    UiTestLibrary t;
    start(t);
    QVERIFY(!t.library.settings().source("Amazonbool")); // "true" reads as off
    Configuration config(t.library);
    // Starting from current() keeps every field not set below at its loaded value.
    Configuration::Form form = config.current();
    using F = Configuration::Field;
    form[F::Admin] = form[F::AdminConfirm] = "chouette";
    form[F::Teacher] = form[F::TeacherConfirm] = "hibou";
    // The checks below expect switches stored as 1 or 0, while the animation flag is stored as
    // TRUE or FALSE.
    form[F::Amazon] = true;
    form[F::LoanDuration] = "14 jours";
    QCOMPARE(config.apply(form), Configuration::Result::Saved);
    QCOMPARE(iniValue(t, "Amazonbool", "Amazonbool"), QString("1"));
    QCOMPARE(iniValue(t, "ChasseLivrebool", "ChasseLivrebool"), QString("0"));
    QCOMPARE(iniValue(t, "Bcdbool", "Bcdbool"), QString("1")); // its default, on
    QCOMPARE(iniValue(t, "ftpbool", "ftpbool"), QString("0"));
    QCOMPARE(iniValue(t, "Mots de passe", "MDP_Administrateur"), QString("chouette"));
    QCOMPARE(iniValue(t, QString::fromUtf8("Prêt"), "PretDefautTexte"), QString("14 jours"));
    QCOMPARE(iniValue(t, "Animation", "AnimConfig"), QString("FALSE"));
    QVERIFY(t.library.settings().source("Amazonbool"));
    // A successful save shows no message.
    QVERIFY(t.prompter.messages().isEmpty());
    // The same key with other capitals was replaced, not added.
    QCOMPARE(TestFiles::read(t.paths.path("fichier.ini")).count("hasseLivre"), 2);
}

void TestConfiguration::passwordChecks_data() {
    QTest::addColumn<QString>("admin");
    QTest::addColumn<QString>("adminConfirm");
    QTest::addColumn<QString>("teacher");
    QTest::addColumn<QString>("teacherConfirm");
    QTest::addColumn<int>("outcome");
    // A positive value is the TextA entry that must be the only prompt, 0 means no prompt, and -1
    // means one prompt in Configuration's own words that mentions mot de passe.
    QTest::addColumn<int>("message"); // A position shown, 0 for none
    // Each row breaks one rule and keeps the other fields valid, so the outcome names that rule.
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
    // An empty teacher password is refused without any prompt.
    QTest::newRow("teacher empty") << "a"
                                   << "a"
                                   << ""
                                   << "" << int(Configuration::Result::TeacherEmpty) << 0;
    // Passwords the file could not give back after a restart are refused as typed.
    const QString snowman = QString::fromUtf8("n\u2603ige");
    // A character that cp1252 cannot hold is refused before anything is written.
    QTest::newRow("admin outside cp1252")
        << snowman << snowman << "t"
        << "t" << int(Configuration::Result::AdminUnstorable) << -1;
    // Leading and trailing blanks also count as unstorable.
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
    // A character outside the Basic Multilingual Plane is refused like the cp1252 case.
    QTest::newRow("teacher emoji")
        << "a"
        << "a" << QString::fromUtf8("chat\U0001F408") << QString::fromUtf8("chat\U0001F408")
        << int(Configuration::Result::TeacherUnstorable) << -1;
}

void TestConfiguration::passwordChecks() {
    QFETCH(QString, admin);
    QFETCH(QString, adminConfirm);
    QFETCH(QString, teacher);
    QFETCH(QString, teacherConfirm);
    QFETCH(int, outcome);
    QFETCH(int, message);
    UiTestLibrary t;
    start(t);
    // The file is taken right after start and compared byte for byte after the refusal.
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
        // The expected text is looked up through the library's loaded texts, so the comparison
        // follows whatever wording the language file gives.
        QCOMPARE(t.prompter.texts(),
                 message ? QStringList{t.library.texts().a(TextA(message))} : QStringList{});
    }
}

PRETALIS_TEST(TestConfiguration)
#include "tst_Configuration.moc"
