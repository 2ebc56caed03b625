/*
 * Tests the window that browses the borrowing-history folder. The first test runs the history
 * command through a host that records what it is asked. It checks the command's menu and role
 * visibility, an empty box when no history exists, and reuse of the same box on a second run. The
 * second test walks folders by double-click, checks a picture's thumbnail, and checks that opening
 * it goes through the fixture's opener. It also checks that the up button stops at the folder the
 * box was opened on. The helpers poll because QFileSystemModel reads folders in the background, so
 * entries appear some time after a folder is shown.
 */
#include "circulation/DeskLibrary.h"
#include "circulation/HistoryCommands.h"
#include "circulation/PictureFolderWindow.h"
#include "support/TestRegistry.h"
#include "ui/PanelHost.h"
#include "ui/Workbench.h"

#include <QDir>
#include <QFileSystemModel>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QToolButton>
#include <QtTest>

class TestPictureFolderWindow : public QObject {
    Q_OBJECT
private slots:
    void menuShowsEveryHistory();
    void browsesFoldersAndOpensPictures();
};

namespace {
// The main window as a command sees it.
class FakeHost : public PanelHost {
public:
    // Counts how often home is shown and records the boxes added as floating, hiding them on home.
    // window() returns its own widget, so the opened box can be found as a child of it.
    explicit FakeHost(Library& library) : m_library(library) {}
    void showPanel(QWidget*) override {}
    void showHome() override {
        ++homes;
        for (QWidget* box : floating)
            box->hide();
    }
    QWidget* panel(const QString&) override { return nullptr; }
    void addFloatingBox(QWidget* box) override { floating << box; }
    QWidget* window() override { return &main; }
    Library& library() override { return m_library; }

    QWidget main;
    QList<QWidget*> floating;
    int homes = 0;

private:
    Library& m_library;
};

// Gives null when the view has no model yet, as for a box opened on a folder that does not exist.
QFileSystemModel* model(PictureFolderWindow* box) {
    return qobject_cast<QFileSystemModel*>(box->view->model());
}

// `name` in the box once the model has read the folder and the view has placed it.
QModelIndex entry(PictureFolderWindow* box, const QString& name) {
    QModelIndex found;
    // Polls for up to 5 seconds until the entry exists in the model and has a valid rectangle in
    // the view, so a click lands on it. On timeout it gives an invalid index, which the callers'
    // isValid checks catch.
    const bool placed = QTest::qWaitFor(
        [&] {
            QFileSystemModel* m = model(box);
            found = m ? m->index(box->folder() + '/' + name) : QModelIndex();
            return found.isValid() && box->view->visualRect(found).isValid();
        },
        5000);
    return placed ? found : QModelIndex();
}

void doubleClick(PictureFolderWindow* box, const QModelIndex& index) {
    // As a mouse does it: the first click, then the second.
    QTest::mouseClick(box->view->viewport(), Qt::LeftButton, {},
                      box->view->visualRect(index).center());
    QTest::mouseDClick(box->view->viewport(), Qt::LeftButton, {},
                       box->view->visualRect(index).center());
}
} // namespace

void TestPictureFolderWindow::menuShowsEveryHistory() {
    DeskLibrary t;
    const QString root = t.paths.dataDir() + "/Historique_emprunt";
    QDir(root).removeRecursively();
    Workbench workbench;
    registerHistoryCommands(workbench);
    const Workbench::Command* command =
        workbench.command(QString::fromUtf8("Voir tous les livres déjà emprumtés"));
    QVERIFY(command && command->action);
    QCOMPARE(command->menu, QString("Emprunteurs"));
    QVERIFY(!workbench.menuVisible(*command, Role::Visitor));
    QVERIFY(workbench.menuVisible(*command, Role::Teacher));

    // No history yet: an empty box, and nothing made.
    FakeHost host(t.library);
    // With no history folder, the box opens empty with no model, does not create the folder, shows
    // home once, and is registered once as floating.
    command->action(host);
    auto* box = host.main.findChild<PictureFolderWindow*>();
    QVERIFY(box && box->isVisible());
    QCOMPARE(host.homes, 1);
    QCOMPARE(host.floating, QList<QWidget*>{box});
    QCOMPARE(box->folder(), root);
    QCOMPARE(box->pathField->text(), root);
    QVERIFY(!QFileInfo::exists(root));
    QVERIFY(!box->view->model());

    // The same box again, now with the folders the returns made.
    QVERIFY(QDir().mkpath(root + "/CM1/MARTIN.Paul"));
    // A second run reuses the same box rather than adding one, and this time lists the class
    // folder made above.
    command->action(host);
    QCOMPARE(host.main.findChildren<PictureFolderWindow*>().size(), 1);
    QCOMPARE(host.floating.size(), 1);
    QVERIFY(box->isVisible());
    QVERIFY(entry(box, "CM1").isValid());
}

void TestPictureFolderWindow::browsesFoldersAndOpensPictures() {
    DeskLibrary t;
    const QString root = t.paths.dataDir() + "/Historique_emprunt";
    const QString pupil = root + "/CM1/MARTIN.Paul";
    QVERIFY(QDir().mkpath(pupil));
    // A 300×400 red JPEG scaled into 96×96 keeps its shape: about 72 wide and close to 96 high.
    // The colour bounds leave room for JPEG loss.
    QImage cover(300, 400, QImage::Format_RGB32);
    cover.fill(Qt::red);
    QVERIFY(cover.save(pupil + "/Germinal.jpg", "JPEG"));
    QWidget main;
    PictureFolderWindow* box = PictureFolderWindow::of(t.library, &main);
    box->showFolder(root);
    QVERIFY(!box->upButton->isEnabled());

    doubleClick(box, entry(box, "CM1"));
    QCOMPARE(box->folder(), root + "/CM1");
    QCOMPARE(box->pathField->text(), root + "/CM1");
    doubleClick(box, entry(box, "MARTIN.Paul"));
    QCOMPARE(box->folder(), pupil);

    // The picture as a thumbnail within the icon size, and opened by the desktop.
    const QModelIndex picture = entry(box, "Germinal.jpg");
    QVERIFY(picture.isValid());
    const QPixmap thumbnail =
        box->view->model()->data(picture, Qt::DecorationRole).value<QIcon>().pixmap(96, 96);
    QVERIFY2(thumbnail.height() <= 96 && thumbnail.height() > 90,
             qPrintable(QString::number(thumbnail.height())));
    const QColor middle = thumbnail.toImage().pixelColor(thumbnail.width() / 2, 48);
    QVERIFY2(middle.red() > 200 && middle.green() < 60, qPrintable(middle.name()));
    // The opener records the files it is asked to open; a double-click on a picture hands it over
    // and leaves the current folder unchanged.
    QVERIFY(t.opener.files.isEmpty());
    doubleClick(box, picture);
    QCOMPARE(t.opener.files, QStringList{pupil + "/Germinal.jpg"});
    QCOMPARE(box->folder(), pupil);

    // Up to where the box was opened, no further.
    box->upButton->click();
    box->upButton->click();
    QCOMPARE(box->folder(), root);
    QVERIFY(!box->upButton->isEnabled());
    box->upButton->click();
    QCOMPARE(box->folder(), root);
    // A borrower's own folder leads nowhere else.
    box->showFolder(pupil);
    QVERIFY(!box->upButton->isEnabled());
}

PRETALIS_TEST(TestPictureFolderWindow)
#include "tst_PictureFolderWindow.moc"
