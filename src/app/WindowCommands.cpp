/*
 * Registers the window's menus and its own commands with the Workbench. Each Menu is a title, a
 * number and a role. Each Command has either a menu entry or a toolbar slot, plus either an action
 * or a panel factory. The same Command c is reused across registrations: fields set for one entry
 * carry over to the next unless c = {} clears them. That is why pairs share a menu, role or
 * action, and why needsServer has to be reset by hand. Covers login, the two ways out, languages,
 * configuration and help.
 */
#include "app/WindowCommands.h"

#include "app/Access.h"
#include "app/ConfigPanel.h"
#include "app/HomePanel.h"
#include "app/LanguageWindow.h"
#include "app/MainWindow.h"
#include "app/SchoolPanel.h"
#include "app/Shutdown.h"
#include "app/TipsWindow.h"
#include "core/AppPaths.h"
#include "core/Library.h"
#include "core/Opener.h"
#include "core/Prompter.h"
#include "core/ReferenceLists.h"
#include "ui/EntryPoints.h"
#include "ui/Workbench.h"

#include <QUrl>

#ifndef PRETALIS_VERSION
// A build without this definition shows version "0" in the About message.
#define PRETALIS_VERSION "0"
#endif

namespace {
using Command = Workbench::Command;
using Toolbar = Workbench::Toolbar;

// A refused login changes nothing. On success, the home panel slides away and the reference lists
// are read again. If they fail to load, the error is shown and the function returns with no panel
// opened and no tip shown.
void login(MainWindow& window, Library& library) {
    if (!Access(library).login())
        return; // wrong or cancelled: nothing changes, no message
    window.slideAway(window.homePanel());
    // The reference lists are read again at every login; the boxes they fill arrive with the
    // books, other-media and storage panels.
    QString error;
    const std::optional<ReferenceLists::Lists> lists =
        ReferenceLists::load(library.paths(), &error);
    if (!lists) {
        library.prompter().error(error);
        return;
    }
    library.setReferenceLists(*lists);
    // A login lands on the books panel, ready for a scan.
    if (!window.open(NewBookEntryPoint::caption()))
        window.showHome();
    window.tipsWindow()->prepare(false);
    window.tipsWindow()->open();
}

// Help pages are files of the documentation folder, handed to the library's opener.
void openHelpPage(Library& library, const QString& name) {
    library.opener().openFile(
        library.paths().path(QStringLiteral("%1/%2").arg(AppPaths::DocumentationDir, name)));
}
} // namespace

void registerWindowCommands(Workbench& w, MainWindow& window, Library& library) {
    const Role V = Role::Visitor, T = Role::Teacher, A = Role::Administrator;
    for (const Workbench::Menu& m : {Workbench::Menu{QStringLiteral("Fichier"), 1, V},
                                     {QStringLiteral("Emprunts"), 7, V},
                                     {QStringLiteral("Livres"), 10, T},
                                     {QStringLiteral("Autres_supports"), 18, T},
                                     {QString::fromUtf8("Inventaire du matériel"), 23, T},
                                     {QStringLiteral("Emprunteurs"), 26, T},
                                     {QStringLiteral("Outils"), 33, A},
                                     {QStringLiteral("Aide"), 53, V}})
        w.addMenu(m);

    // One lambda serves both Fichier entries and the "Pour commencer" toolbar button.
    const auto loginAction = [&window, &library](PanelHost&) { login(window, library); };
    Command c;
    c = {};
    c.menu = QStringLiteral("Fichier");
    c.caption = QStringLiteral("Administrateur");
    c.line = 2;
    c.action = loginAction;
    w.add(c);
    // c still holds the menu and action of the Administrateur entry, so both entries run the same
    // login.
    c.caption = QStringLiteral("Enseignant");
    c.line = 3;
    c.order = 0;
    w.add(c);

    // Cleared first because this command sits only on the toolbar, with no menu.
    c = {};
    c.caption = QStringLiteral("Pour commencer");
    c.hint = QStringLiteral("Pour commencer");
    c.hintIndex = 103;
    c.icon = QStyle::SP_DialogYesButton;
    c.toolbar = Toolbar::BeforeLogin;
    c.toolbarOrder = 90;
    c.action = loginAction;
    w.add(c);

    c = {};
    c.menu = QStringLiteral("Fichier");
    c.caption = QStringLiteral("&Quitter");
    c.line = 4;
    // Once the window has ended, nothing more happens. Otherwise, the arrival copy is waited for
    // before the quit sequence runs, and the sequence's errors are handed to the window before it
    // closes.
    c.action = [&window, &library](PanelHost&) {
        if (window.hasEnded())
            return;
        window.waitForArrivalCopy();
        window.addPendingErrors(Shutdown(library).quitSequence());
        // The message naming the full export joins here when Sauvegarde.csv is written.
        window.close();
    };
    w.add(c);

    c = {};
    c.caption = QStringLiteral("Pour quitter");
    c.hint = QStringLiteral("Pour quitter");
    c.hintIndex = 104;
    c.icon = QStyle::SP_DialogCloseButton;
    c.toolbar = Toolbar::Everyone;
    c.toolbarOrder = 100;
    // The toolbar exit passes its exit sequence as a function, for the window to run while ending
    // without closing.
    c.action = [&window, &library](PanelHost&) {
        window.endWithoutClosing([&library] { return Shutdown(library).toolbarExitSequence(); });
    };
    w.add(c);

    c = {};
    c.menu = QStringLiteral("Fichier");
    c.caption = QStringLiteral("Language");
    c.line = 6;
    // The language window is refreshed each time before it runs modally.
    c.action = [&window](PanelHost&) {
        window.languageWindow()->refresh();
        window.languageWindow()->exec();
    };
    w.add(c);

    c = {};
    c.menu = QStringLiteral("Outils");
    // The Administrator role set here carries over to the Coordonnées entry, because c is not
    // cleared between the two.
    c.role = A;
    c.caption = QStringLiteral("Configuration");
    c.line = 42;
    c.panel = [](Library& l, PanelHost&, QWidget* parent) { return new ConfigPanel(l, parent); };
    w.add(c);
    c.caption = QString::fromUtf8("Coordonnées");
    c.line = 43;
    c.order = 0;
    c.panel = [](Library& l, PanelHost&, QWidget* parent) { return new SchoolPanel(l, parent); };
    w.add(c);

    c = {};
    c.menu = QStringLiteral("Aide");
    c.caption = QStringLiteral("&Aide");
    c.line = 54;
    c.action = [&library](PanelHost&) { openHelpPage(library, QStringLiteral("index.html")); };
    w.add(c);
    c.caption = QString::fromUtf8("Vidéos");
    c.line = 55;
    c.order = 0;
    // Only Vidéos needs the server; needsServer is set back to false below because c is reused.
    c.needsServer = true;
    c.action = [&library](PanelHost&) {
        // An empty web address opens nothing. Otherwise, the page's path and query are appended to
        // the configured address.
        const QString site = library.settings().server.webAddress;
        if (!site.isEmpty())
            library.opener().openUrl(QUrl(site + QStringLiteral("/articles.php?lng=fr&pg=23")));
    };
    w.add(c);
    c.caption = QStringLiteral("A propos");
    c.line = 56;
    c.order = 0;
    c.needsServer = false;
    // About brings the host back to the home panel first. It then shows text A127, a newline, and
    // the version line.
    c.action = [&library](PanelHost& host) {
        host.showHome();
        library.prompter().info(library.texts().a(A127) + QLatin1Char('\n') +
                                QStringLiteral("Pretalis version %1, par l'équipe Pretalis.")
                                    .arg(QStringLiteral(PRETALIS_VERSION)));
    };
    w.add(c);
}
