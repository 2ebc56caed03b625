#include "circulation/HistoryCommands.h"

#include "circulation/LoanHistory.h"
#include "circulation/PictureFolderWindow.h"
#include "core/Library.h"
#include "ui/PanelHost.h"
#include "ui/Workbench.h"

void registerHistoryCommands(Workbench& workbench) {
    Workbench::Command c;
    c.menu = QStringLiteral("Emprunteurs");
    c.caption = QString::fromUtf8("Voir tous les livres déjà emprumtés");
    c.line = 32;
    c.role = Role::Teacher;
    c.action = [](PanelHost& host) {
        host.showHome(); // no panel behind the box
        Library& library = host.library();
        // The root as it is: nothing is created, an absent one shows empty.
        PictureFolderWindow::of(library, host.window(), &host)
            ->showFolder(LoanHistory::root(library.paths()));
    };
    workbench.add(c);
}
