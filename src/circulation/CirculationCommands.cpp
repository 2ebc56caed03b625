/*
 * Registers the circulation commands with the workbench. The loan and return desk panels are each
 * wired to open the other through the PanelHost. An administrator tool imports emergency loans
 * into the loan desk, and an emergency-check line command only lists what an emergency file would
 * propose. The list and history commands come from their own register functions, the list ones
 * between the two desks and the tool.
 */
#include "circulation/CirculationCommands.h"

#include "circulation/EmergencyLoans.h"
#include "circulation/HistoryCommands.h"
#include "circulation/ListCommands.h"
#include "circulation/LoanDeskPanel.h"
#include "circulation/ReturnDeskPanel.h"
#include "core/Library.h"
#include "ui/EntryPoints.h"
#include "ui/PanelHost.h"
#include "ui/Workbench.h"

namespace {
// `pretalis emergency-check FILE`: what replaying an emergency file would propose, pair by
// pair, without lending anything.
int emergencyCheck(Workbench::Invocation& line) {
    if (line.arguments().size() != 1)
        return line.usageError(QStringLiteral("Donnez un seul fichier."));
    QString error;
    const std::optional<QStringList> values =
        EmergencyLoans::read(line.arguments().first(), &error);
    // A file that cannot be read is reported with the reader's message and exit code 1.
    if (!values) {
        line.err(error);
        return 1;
    }
    const QList<EmergencyLoans::Proposal> proposals =
        EmergencyLoans::check(line.library().db(), *values);
    // An empty proposal list is not an error: the hint is printed and the command still exits 0.
    if (proposals.isEmpty())
        line.out(QStringLiteral("Aucun emprunt à reprendre (la ligne contenant « **** » qui "
                                "termine l'en-tête manque-t-elle ?)."));
    int n = 0;
    for (const EmergencyLoans::Proposal& p : proposals) {
        // A missing title or borrower name is written as not found instead of the pair being
        // dropped, so each proposal keeps its number in the list.
        const QString item = p.title.isEmpty() ? QStringLiteral("document introuvable")
                                               : QStringLiteral("« %1 », %2 exemplaire(s) libre(s)")
                                                     .arg(p.title)
                                                     .arg(p.freeCopies);
        const QString borrower =
            p.borrowerName.isEmpty() ? QStringLiteral("emprunteur introuvable") : p.borrowerName;
        line.out(QStringLiteral("%1. %2 -> %3 : %4 ; %5")
                     .arg(++n)
                     .arg(p.item, p.borrower, item, borrower));
    }
    return 0;
}
} // namespace

void registerCirculationCommands(Workbench& workbench) {
    Workbench::Command c;
    c.menu = QStringLiteral("Emprunts");
    c.caption = LoanDeskPanel::commandCaption();
    c.line = 8;
    c.hint = QStringLiteral("Emprunter");
    c.hintIndex = 96;
    c.icon = QStyle::SP_ArrowRight;
    c.toolbar = Workbench::Toolbar::Everyone;
    c.toolbarOrder = 20;
    c.panel = [](Library& library, PanelHost& host, QWidget* parent) {
        auto* desk = new LoanDeskPanel(library, &host, parent);
        // One scanner card ("RETPRET") switches between the two desks.
        desk->openReturnDesk = [&host] { host.open(ReturnDeskPanel::commandCaption()); };
        desk->openNewBookEntry = [&host, desk](const QString& code) {
            auto* entry = dynamic_cast<NewBookEntryPoint*>(host.open(NewBookEntryPoint::caption()));
            // When the host does not give back a NewBookEntryPoint, the code is dropped and
            // nothing is catalogued.
            if (!entry)
                return;
            // Once the book is stored the desk comes back as it was left, with the code.
            entry->catalogueForLoanDesk(code, [&host, desk](const QString& stored) {
                host.showPanel(desk);
                desk->showCatalogued(stored);
            });
        };
        return desk;
    };
    workbench.add(c);

    // The command is reset before each new one so that no field of the previous one, such as its
    // toolbar, icon or panel, carries over.
    c = {};
    c.menu = QStringLiteral("Emprunts");
    c.caption = ReturnDeskPanel::commandCaption();
    c.line = 9;
    c.hint = QStringLiteral("Rendre");
    c.hintIndex = 95;
    c.icon = QStyle::SP_ArrowLeft;
    c.toolbar = Workbench::Toolbar::Everyone;
    c.toolbarOrder = 10;
    c.panel = [](Library& library, PanelHost& host, QWidget* parent) {
        auto* desk = new ReturnDeskPanel(library, parent);
        desk->openLoanDesk = [&host] { host.open(LoanDeskPanel::commandCaption()); };
        return desk;
    };
    workbench.add(c);

    registerListCommands(workbench);

    c = {};
    c.menu = QStringLiteral("Outils");
    c.caption = QStringLiteral("Import Emprunts_Urgence.csv");
    c.order = 530; // last of the menu
    c.role = Role::Administrator;
    // The action opens the loan desk through the host and starts the import on it; when the host
    // returns no LoanDeskPanel, nothing is imported.
    c.action = [](PanelHost& host) {
        if (auto* desk = qobject_cast<LoanDeskPanel*>(host.open(LoanDeskPanel::commandCaption())))
            desk->importEmergencyLoans();
    };
    workbench.add(c);

    // Unlike the menu commands, emergency-check runs from the command line and only reads the
    // database.
    workbench.addLineCommand(
        {QStringLiteral("emergency-check"),
         QStringLiteral("emergency-check FICHIER"),
         QString::fromUtf8("liste les emprunts qu'un fichier Emprunts_Urgence.csv proposerait, "
                           "sans rien changer"),
         {},
         emergencyCheck});
    registerHistoryCommands(workbench);
}
