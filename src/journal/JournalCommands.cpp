/*
 * Registers two journal commands in the "Outils" menu for administrators, plus the command-line
 * "replay". The first shows the journal's path and offers to open the file. The second opens the
 * restore window and returns the panels to home after a replay. The line command checks its dates,
 * takes the data folder lock unless it is a dry run, and passes each line of output to stdout.
 */
#include "journal/JournalCommands.h"

#include "core/AppPaths.h"
#include "core/DataFolderLock.h"
#include "core/Library.h"
#include "core/Opener.h"
#include "core/Prompter.h"
#include "core/TextIds.h"
#include "journal/JournalReplay.h"
#include "journal/JournalRestoreWindow.h"
#include "ui/PanelHost.h"
#include "ui/Workbench.h"

#include <QFileInfo>

namespace {
using Invocation = Workbench::Invocation;

// `pretalis replay --from dd/mm/yyyy [--to dd/mm/yyyy] [--journal FILE] [--dry-run]`.
int replay(Invocation& line) {
    if (!line.arguments().isEmpty())
        return line.usageError(QStringLiteral("Cette commande ne prend pas d'argument."));
    if (!line.isSet(QStringLiteral("from")))
        return line.usageError(QString::fromUtf8("Donnez la date de début : --from jj/mm/aaaa."));
    const QString fromText = line.value(QStringLiteral("from"));
    // Without --to the period is the single day given by --from.
    const QString toText =
        line.isSet(QStringLiteral("to")) ? line.value(QStringLiteral("to")) : fromText;
    const std::optional<QDate> from = JournalReplay::readDate(fromText);
    if (!from)
        return line.usageError(fromText + QStringLiteral(" Pas le bon format"));
    const std::optional<QDate> to = JournalReplay::readDate(toText);
    if (!to)
        return line.usageError(toText + QStringLiteral(" Pas le bon format"));
    const bool dryRun = line.isSet(QStringLiteral("dry-run"));
    // Loans and returns of a whole period: not under a window whose desks write the same rows.
    DataFolderLock lock(line.dataDir());
    // A dry run writes nothing, so only a real run holds the lock for the job.
    if (!dryRun)
        DataFolderLock::holdForJob(lock, QString::fromUtf8("de rejouer le journal"));
    JournalReplay journal(line.library());
    const QString file = line.isSet(QStringLiteral("journal"))
                             ? line.value(QStringLiteral("journal"))
                             : journal.defaultJournal();
    // Progress lines go to standard output; the failure text and the dry-run notice go to standard
    // error.
    const Outcome done =
        journal.run(file, *from, *to, dryRun, [&line](const QString& text) { line.out(text); });
    if (!done) {
        line.err(done.text());
        // Exit code 1 for a failed replay, 0 otherwise.
        return 1;
    }
    if (dryRun)
        line.err(QString::fromUtf8("Essai seulement : rien n'a été enregistré."));
    return 0;
}
} // namespace

void registerJournalCommands(Workbench& workbench) {
    Workbench::Command c;
    c.menu = QStringLiteral("Outils");
    c.role = Role::Administrator;
    c.caption = QStringLiteral("Afficher le journal");
    c.line = 51;
    c.action = [](PanelHost& host) {
        Library& library = host.library();
        const Texts& texts = library.texts();
        const QString journal = library.paths().path(AppPaths::Journal);
        // The file as it is spelt on disk: a library copied from Windows may say JOURNAL.CSV.
        library.prompter().info(texts.a(A55) + journal + QStringLiteral(" \n") + texts.a(A56));
        if (!QFileInfo::exists(journal)) {
            library.prompter().info(QString::fromUtf8(
                "Le journal n'existe pas encore : aucun prêt ni retour n'a été enregistré."));
            return;
        }
        // Asks before opening the file with the system's default program.
        if (library.prompter().confirm(texts.b(B10), QStringLiteral("Excel")))
            library.opener().openFile(journal);
    };
    workbench.add(c);

    // c is reused, so the second command keeps the menu and the administrator role set above.
    c.caption = QStringLiteral("Restaurer infos");
    c.line = 52;
    c.order = 0;
    c.action = [](PanelHost& host) {
        JournalRestoreWindow window(host.library(), host.window());
        // The panels read the database again when next shown.
        QObject::connect(&window, &JournalRestoreWindow::replayed, [&host] { host.showHome(); });
        // The window is modal and lives on this stack frame, so the connection capturing host ends
        // when the window is destroyed.
        window.exec();
    };
    workbench.add(c);

    workbench.addLineCommand(
        {QStringLiteral("replay"),
         QStringLiteral("replay --from JJ/MM/AAAA [--to JJ/MM/AAAA] [--journal FICHIER] "
                        "[--dry-run]"),
         QString::fromUtf8("rejoue dans la base les prêts et retours du journal sur une période"),
         {QCommandLineOption(QStringLiteral("from"), QString::fromUtf8("premier jour"),
                             QStringLiteral("JJ/MM/AAAA")),
          QCommandLineOption(QStringLiteral("to"),
                             QString::fromUtf8("dernier jour (le premier par défaut)"),
                             QStringLiteral("JJ/MM/AAAA")),
          QCommandLineOption(QStringLiteral("journal"),
                             QString::fromUtf8("le journal à lire (Journal.csv du dossier de "
                                               "données par défaut)"),
                             QStringLiteral("FICHIER")),
          QCommandLineOption(
              QStringLiteral("dry-run"),
              QString::fromUtf8("montre ce qui serait fait, sans rien enregistrer"))},
         replay});
}
