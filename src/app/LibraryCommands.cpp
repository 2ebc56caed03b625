/*
 * Registers the two command-line commands that act on the library as a whole, each bound to a
 * handler that reads its Invocation and returns an exit status. init takes no arguments and prints
 * the data folder. generate reads and bounds its two options and fills the database with a made-up
 * library. It then prints the counts it got back.
 */
#include "app/LibraryCommands.h"

#include "core/AppPaths.h"
#include "core/Library.h"
#include "db/SyntheticLibrary.h"
#include "ui/Workbench.h"

namespace {
using Invocation = Workbench::Invocation;

int init(Invocation& line) {
    // Positional arguments are refused; the usage error's return value becomes the command's
    // status.
    if (!line.arguments().isEmpty())
        return line.usageError(QStringLiteral("init ne prend pas d'argument."));
    const Library& library = line.library();
    line.out(QStringLiteral("Dossier de données prêt : %1").arg(library.paths().dataDir()));
    return 0;
}

int generate(Invocation& line) {
    if (!line.arguments().isEmpty())
        return line.usageError(QStringLiteral("generate ne prend pas d'argument."));
    // The defaults come from Options, so an option left out keeps its default value.
    SyntheticLibrary::Options options;
    // Bounds far above a school's size that still end within minutes.
    const std::optional<int> copies =
        line.intValue(QStringLiteral("copies"), options.copies, 0, 1000000);
    // An out-of-range value, such as --copies 2000000, gives no value, so the usage error is
    // returned and the database is not touched.
    if (!copies)
        return line.usageError(QStringLiteral("--copies attend un nombre de 0 à 1000000."));
    const std::optional<int> borrowers =
        line.intValue(QStringLiteral("borrowers"), options.borrowers, 0, 100000);
    if (!borrowers)
        return line.usageError(QStringLiteral("--borrowers attend un nombre de 0 à 100000."));
    // Written only after both options are checked, so a bad --borrowers leaves nothing generated.
    options.copies = *copies;
    options.borrowers = *borrowers;
    const SyntheticLibrary::Result r = SyntheticLibrary::generate(line.library().db(), options);
    line.out(QStringLiteral("%1 exemplaires (%2 titres), %3 emprunteurs, %4 prêts dont %5 en "
                            "retard.")
                 .arg(r.copies)
                 .arg(r.titles)
                 .arg(r.borrowers)
                 .arg(r.loans)
                 .arg(r.overdue));
    return 0;
}
} // namespace

void registerLibraryLineCommands(Workbench& workbench) {
    // A default Options supplies the numbers shown in the option help, so the help matches what
    // generate uses when an option is absent.
    const SyntheticLibrary::Options defaults;
    workbench.addLineCommand({QStringLiteral("init"),
                              QStringLiteral("init"),
                              QStringLiteral("prépare le dossier de données et la base"),
                              {},
                              init});
    workbench.addLineCommand(
        {QStringLiteral("generate"),
         QStringLiteral("generate [--copies N] [--borrowers B]"),
         QStringLiteral("ajoute une bibliothèque fictive (démonstration, mesures)"),
         {QCommandLineOption(QStringLiteral("copies"),
                             QStringLiteral("exemplaires (%1 par défaut)").arg(defaults.copies),
                             QStringLiteral("N")),
          QCommandLineOption(QStringLiteral("borrowers"),
                             QStringLiteral("emprunteurs (%1 par défaut)").arg(defaults.borrowers),
                             QStringLiteral("B"))},
         generate});
}
