/*
 * Registers the borrower commands on the Workbench. These are the borrowers panel, the reset, the
 * pupil import panel, the text-file import, and the import-pupils command line. importPupils
 * checks its arguments and mode, takes the data folder's lock for a real run, and reads and parses
 * the file. It then prints the plan, stops on a dry run or an unallowed mass removal, and only
 * then applies the plan. Each registration starts from a cleared Command, except the first, which
 * starts from a new one.
 */
#include "borrowers/BorrowerCommands.h"

#include "borrowers/BorrowerReset.h"
#include "borrowers/BorrowersPanel.h"
#include "borrowers/PupilImport.h"
#include "borrowers/PupilImportPanel.h"
#include "core/DataFolderLock.h"
#include "core/Library.h"
#include "core/TextIds.h"
#include "core/TextUtils.h"
#include "ui/PanelHost.h"
#include "ui/Workbench.h"

#include <QFile>

namespace {
using Invocation = Workbench::Invocation;

// Exactly one positional argument, the file, is accepted; anything else is a usage error.
int importPupils(Invocation& line) {
    if (line.arguments().size() != 1)
        return line.usageError(QStringLiteral("Donnez un seul fichier."));
    const QString modeName = line.value(QStringLiteral("mode"));
    PupilImport::Mode mode = PupilImport::Mode::Update;
    // Mode comparison is case-sensitive. No mode or "update" gives Update, "continue" and
    // "restart" give their modes, and anything else (for example "Restart") is a usage error.
    if (modeName == QLatin1String("continue"))
        mode = PupilImport::Mode::Continue;
    else if (modeName == QLatin1String("restart"))
        mode = PupilImport::Mode::Restart;
    else if (!modeName.isEmpty() && modeName != QLatin1String("update"))
        return line.usageError(
            QStringLiteral("Mode inconnu : %1 (continue, restart ou update).").arg(modeName));
    const bool text = line.isSet(QStringLiteral("txt"));
    // --txt forces Continue whatever --mode said, even restart.
    if (text)
        mode = PupilImport::Mode::Continue; // a text file only adds borrowers

    // Every borrower may change: not under a window that shows them (a trial reads only).
    DataFolderLock lock(line.dataDir());
    // The lock object is built in every case, but it is held for the job only on a real run. A dry
    // run reads without holding it.
    if (!line.isSet(QStringLiteral("dry-run")))
        DataFolderLock::holdForJob(lock, QString::fromUtf8("d'importer les élèves"));
    Library& library = line.library();
    PupilImport import(library.db());
    // Restart is refused with text A95 before the file is even opened.
    if (mode == PupilImport::Mode::Restart && !import.canRestart()) {
        line.err(library.texts().a(A95));
        return 1;
    }
    QFile file(line.arguments().first());
    if (!file.open(QIODevice::ReadOnly)) {
        line.err(QStringLiteral("Le fichier %1 ne peut pas être lu : %2")
                     .arg(file.fileName(), file.errorString()));
        return 1;
    }
    const QByteArray bytes = file.readAll();
    // --txt chooses the text-file parser; otherwise the pupils parser is used. Either one reports
    // a failure through read.ok and read.error, which ends the command with status 1.
    const PupilFile::Read read = text ? PupilFile::textFile(bytes) : PupilFile::pupils(bytes);
    if (!read.ok) {
        line.err(read.error);
        return 1;
    }
    PupilImport::Plan plan = import.plan(mode, read);
    // Set after planning, on the plan that will be printed and applied.
    plan.textFile = text;
    // Names come from the file or the table: no control character reaches the terminal.
    line.out(TextUtils::controlsToBlanks(plan.summary()));
    for (const QString& detail : plan.details())
        line.out(TextUtils::controlsToBlanks(detail));
    // The mass-removal warning goes to stderr before the dry-run exit, so a trial also shows it.
    if (plan.massRemoval())
        line.err(plan.massRemovalWarning());
    if (line.isSet(QStringLiteral("dry-run")))
        return 0;
    // Without --allow-mass-removal, a mass removal ends with status 1 after the plan has been
    // printed and nothing has been written.
    if (plan.massRemoval() && !line.isSet(QStringLiteral("allow-mass-removal"))) {
        line.err(QStringLiteral("Rien n'est changé. Vérifiez le fichier, ou ajoutez "
                                "--allow-mass-removal pour supprimer ces emprunteurs."));
        return 1;
    }
    import.apply(plan);
    line.out(plan.doneMessage());
    return 0;
}
} // namespace

// Adds the borrowers panel with its toolbar button, the administrator-only reset and pupil import,
// the text import, and the import-pupils line command.
void registerBorrowerCommands(Workbench& workbench) {
    Workbench::Command c;
    c.menu = QStringLiteral("Emprunteurs");
    c.caption = BorrowersPanel::commandCaption();
    c.line = 27;
    c.hint = QStringLiteral("Ajouter emprunteurs");
    c.hintIndex = 101;
    c.icon = QStyle::SP_FileDialogContentsView;
    c.toolbar = Workbench::Toolbar::AfterLogin;
    c.toolbarOrder = 40;
    c.panel = [](Library& library, PanelHost&, QWidget* parent) {
        return new BorrowersPanel(library, parent);
    };
    workbench.add(c);

    c = {};
    c.menu = QStringLiteral("Outils");
    c.caption = QStringLiteral("Remettre à zéro le fichier Emprunteurs");
    c.line = 45;
    c.role = Role::Administrator;
    // Administrator only: the reset asks on the library before doing anything.
    c.action = [](PanelHost& host) { BorrowerReset::ask(host.library()); };
    workbench.add(c);

    c = {};
    c.menu = QStringLiteral("Emprunteurs");
    c.caption = PupilImportPanel::commandCaption();
    c.line = 28;
    c.role = Role::Administrator;
    c.panel = [](Library& library, PanelHost& host, QWidget* parent) {
        auto* panel = new PupilImportPanel(library, parent);
        // Once the panel reports an import, the host opens the borrowers panel. The connection's
        // context is the panel, so it ends with the panel.
        QObject::connect(panel, &PupilImportPanel::imported, panel,
                         [&host] { host.open(BorrowersPanel::commandCaption()); });
        return panel;
    };
    workbench.add(c);

    c = {};
    c.menu = QStringLiteral("Emprunteurs");
    c.caption = QStringLiteral("Importer Emprunteur .TXT");
    c.line = 29;
    // The text import goes through importBorrowers with the text flag set and the Continue mode,
    // showing its plan as a preview in the window. The borrowers panel opens only when
    // importBorrowers returns true.
    c.action = [](PanelHost& host) {
        if (importBorrowers(host.library(), host.window(), true, PupilImport::Mode::Continue,
                            [&host](const PupilImport::Plan& plan) {
                                return showImportPreview(host.window(), plan);
                            }))
            host.open(BorrowersPanel::commandCaption());
    };
    workbench.add(c);

    // Line command entry: the name, the usage line, the description, the four options, and
    // importPupils as handler.
    workbench.addLineCommand(
        {QStringLiteral("import-pupils"),
         QStringLiteral("import-pupils FICHIER [--mode continue|restart|update] [--txt] "
                        "[--dry-run] [--allow-mass-removal]"),
         QString::fromUtf8("importe les élèves (par défaut : nouveaux ajoutés, classes changées, "
                           "partants retirés) et dit ce qui change"),
         {QCommandLineOption(QStringLiteral("mode"),
                             QString::fromUtf8("continue (les N° se suivent), restart (les N° "
                                               "redémarrent avec 1) ou update (par défaut)"),
                             QStringLiteral("MODE")),
          QCommandLineOption(QStringLiteral("txt"),
                             QString::fromUtf8("un fichier texte d'emprunteurs (nom;prénom;classe;"
                                               "école;mail)")),
          QCommandLineOption(QStringLiteral("dry-run"),
                             QString::fromUtf8("dit ce qui changerait, sans rien changer")),
          QCommandLineOption(QStringLiteral("allow-mass-removal"),
                             QString::fromUtf8("applique un import qui supprime plus du quart "
                                               "des emprunteurs"))},
         importPupils});
}
