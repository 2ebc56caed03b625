/*
 * Checks the school-details entry. SchoolPanel looks a school number up in the identification
 * table, and when the number is unknown it lets the user type the details and save them to the
 * "Coordonnees" section of fichier.ini. SchoolDetails::save checks the number and name before
 * writing, returns a Result for each failure, and writes nothing when it fails. Saved text is
 * upper-cased, as the checks on the stored name and town show.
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

class TestSchoolDetails : public QObject {
    Q_OBJECT
private slots:
    void unknownSchoolCanStillBeSaved();
    void schoolNumberTooShort();
};

void TestSchoolDetails::unknownSchoolCanStillBeSaved() {
    UiTestLibrary t;
    start(t);
    // A known school row, used by the first search.
    t.db.exec("INSERT INTO identification (NUMERO, Nom, Ville, F5) VALUES (?, ?, ?, ?)",
              {"0751234A", "ECOLE JULES FERRY", "PARIS", "ce.0751234a@ac-paris.fr"});
    SchoolPanel panel(t.library);
    panel.prepare();
    // Before any search, both OK and the name field stay hidden.
    QVERIFY(panel.ok->isHidden());
    QVERIFY(panel.name->isHidden());

    // Surrounding spaces and a lower-case letter still match the stored "0751234A".
    panel.number->setText(" 0751234a ");
    panel.searchSchool();
    QCOMPARE(panel.name->text(), QString("ECOLE JULES FERRY"));
    QCOMPARE(panel.academy->text(), QString("par"));
    // A found school fills the fields without any message.
    QVERIFY(t.prompter.messages().isEmpty());

    panel.number->setText("0999999Z");
    panel.searchSchool();
    // An unknown number gives one message joining A70 and A71 with a newline, relabels the name
    // field "Nom" and shows OK, so the details can be typed.
    QCOMPARE(t.prompter.texts(),
             QStringList{t.library.texts().a(TextA(70)) + "\n" + t.library.texts().a(TextA(71))});
    QCOMPARE(panel.nameLabel->text(), QString("Nom"));
    QVERIFY(!panel.ok->isHidden());
    panel.name->setText("École du Moulin");
    panel.town->setText("Ornans");
    panel.mail->setText("ecole@ornans.fr");
    panel.saveSchool();
    // The number is saved as typed, while the name and town are stored upper-cased.
    QCOMPARE(iniValue(t, "Coordonnees", "RNE"), QString("0999999Z"));
    QCOMPARE(iniValue(t, "Coordonnees", "NOM_Ecole"), QString::fromUtf8("ÉCOLE DU MOULIN"));
    QCOMPARE(iniValue(t, "Coordonnees", "Academie"), QString()); // mail of 15 characters
    QCOMPARE(t.library.settings().town, QString("ORNANS"));

    // Chercher with an empty number leaves OK and Annuler usable.
    panel.number->clear();
    panel.searchSchool();
    QVERIFY(!panel.ok->isHidden() && !panel.cancel->isHidden());
}

void TestSchoolDetails::schoolNumberTooShort() {
    UiTestLibrary t;
    start(t);
    SchoolDetails school(t.library);
    // A missing number shows no message. The seven-character number is refused as too short and is
    // the only case that shows a message (A76).
    QCOMPARE(school.save("", "X", "", ""), SchoolDetails::Result::NumberMissing);
    QCOMPARE(school.save("0751234", "X", "", ""), SchoolDetails::Result::NumberTooShort);
    QCOMPARE(t.prompter.texts(), QStringList{t.library.texts().a(TextA(76))});
    // A name of a single space counts as missing even when the number is valid.
    QCOMPARE(school.save("0751234A", " ", "", ""), SchoolDetails::Result::NameMissing);
    // None of the refused saves wrote a number to the settings.
    QCOMPARE(iniValue(t, "Coordonnees", "RNE"), QString());
}

PRETALIS_TEST(TestSchoolDetails)
#include "tst_SchoolDetails.moc"
