/*
 * Adds two line commands to the workbench, "code" and "barcode", each a handler taking an
 * Invocation and returning the process status. "code" runs each argument through
 * Codes::prepareScan, the same preparation as the new-book field, and prints every form the code
 * takes. "barcode" turns a stored barcode text into an SVG or PNG picture through Barcode. The
 * messages come from the language file read in commandTexts; neither command opens the library.
 */
#include "catalogue/CatalogueCommands.h"

#include "catalogue/Codes.h"
#include "core/AppPaths.h"
#include "core/Barcode.h"
#include "core/TextIds.h"
#include "core/Texts.h"
#include "ui/Workbench.h"

namespace {
using Invocation = Workbench::Invocation;

// The language texts for the messages: the data folder's French file, else the installation's.
// Read without opening the library, so converting a code leaves the data folder alone.
Texts commandTexts(const QString& dataDir) {
    Texts texts;
    const AppPaths paths(dataDir, AppPaths::defaultTemplateDir());
    // The data folder's copy comes first; the installation's copy is read only when that load
    // reports failure.
    if (!texts.load(paths.path("Languages/francais.txt")))
        texts.load(paths.resolveUnder(paths.templateDir(), "Languages/francais.txt"));
    return texts;
}

QString kindName(Codes::Kind kind) {
    switch (kind) {
    case Codes::Kind::Article:
        return QStringLiteral("code article (livre numérique)");
    case Codes::Kind::Periodical:
        return QStringLiteral("code de périodique");
    case Codes::Kind::Isbn13:
        return QStringLiteral("ISBN-13 (livre)");
    case Codes::Kind::Other13:
        return QStringLiteral("autre code à 13 caractères");
    case Codes::Kind::Isbn10:
        return QStringLiteral("ISBN-10");
    case Codes::Kind::Stored:
        return QStringLiteral("numéro interne ou code déjà enregistré");
    }
    // Reached only for a value outside the enumerators, since the switch returns for each of them.
    return QString();
}

int code(Invocation& line) {
    if (line.arguments().isEmpty())
        return line.usageError(QStringLiteral("Donnez au moins un code."));
    int status = 0;
    const Texts texts = commandTexts(line.dataDir());
    // Each code is handled on its own: one that cannot be read is reported and sets the status to
    // 1, and the codes after it are still printed.
    for (const QString& raw : line.arguments()) {
        const Codes::Prepared p = Codes::prepareScan(raw);
        if (!p.failed.isEmpty()) {
            line.err(texts.a(A244) + p.failed);
            status = 1;
            continue;
        }
        line.out(raw);
        line.out(QStringLiteral("  genre : %1").arg(kindName(p.kind)));
        line.out(QStringLiteral("  code : %1").arg(p.code));
        // For an ISBN-13 the code is the ISBN-13 itself, so this line repeats the one above under
        // its own label.
        if (p.kind == Codes::Kind::Isbn13)
            line.out(QStringLiteral("  ISBN-13 : %1").arg(p.code));
        if (!p.isbn10.isEmpty())
            line.out(QStringLiteral("  ISBN-10 : %1").arg(p.isbn10));
        // The EAN-13 font text is printed only when it exists and the code is 13 characters long.
        if (const std::optional<QString> ean = Codes::ean13FontText(p.code);
            ean && p.code.size() == 13)
            line.out(QStringLiteral("  texte EAN-13 : %1").arg(*ean));
        line.out(QStringLiteral("  texte Code 39 : %1").arg(Codes::code39Text(p.code)));
        // No line appears when storedBarcodeText gives nothing, which happens for a "978" code
        // without an EAN-13 font text.
        if (const std::optional<QString> stored = Codes::storedBarcodeText(p.code, p.isbn10))
            line.out(QStringLiteral("  code-barres enregistré : %1").arg(*stored));
    }
    return status;
}

int barcode(Invocation& line) {
    const QString svg = QStringLiteral("svg"), png = QStringLiteral("png");
    if (line.arguments().size() != 1)
        return line.usageError(QStringLiteral("Donnez un seul texte de code-barres."));
    // Equal flags mean that both options were given or that neither was, and exactly one is
    // required.
    if (line.isSet(svg) == line.isSet(png))
        return line.usageError(QStringLiteral("Donnez --svg FICHIER ou --png FICHIER."));
    const QString file = line.value(line.isSet(svg) ? svg : png);
    if (file.isEmpty())
        return line.usageError(QStringLiteral("Le nom du fichier est vide."));
    // A module of a few hundred pixels already makes a picture of gigabytes.
    const std::optional<int> module = line.intValue(QStringLiteral("module"), 4, 1, 20);
    if (!module)
        return line.usageError(QStringLiteral("--module attend un nombre de 1 à 20."));

    const Barcode barcode = Barcode::fromStoredText(line.arguments().first());
    // The file is written before the text's validity is checked, so an unknown text still leaves a
    // picture behind and ends with status 1.
    const Outcome written =
        line.isSet(svg) ? barcode.writeSvg(file, *module) : barcode.writePng(file, *module);
    if (!written) {
        line.err(written.text());
        return 1;
    }
    if (!barcode.isValid()) {
        line.err(QStringLiteral("Ce texte n'est pas un code-barres connu : cadre vide écrit."));
        return 1;
    }
    return 0;
}
} // namespace

void registerCatalogueCommands(Workbench& workbench) {
    // Each entry gives the name, the usage line, the help text, the options and the handler;
    // "code" takes no options.
    workbench.addLineCommand(
        {QStringLiteral("code"),
         QStringLiteral("code CODE..."),
         QStringLiteral("prépare un code comme une douchette et affiche ses formes (ISBN-13, "
                        "ISBN-10, EAN-13, Code 39)"),
         {},
         code});
    workbench.addLineCommand(
        {QStringLiteral("barcode"),
         QStringLiteral("barcode TEXTE --svg|--png FICHIER [--module N]"),
         QStringLiteral("dessine le code-barres d'un texte enregistré"),
         {QCommandLineOption(QStringLiteral("svg"), QStringLiteral("écrit une image SVG"),
                             QStringLiteral("FICHIER")),
          QCommandLineOption(QStringLiteral("png"), QStringLiteral("écrit une image PNG"),
                             QStringLiteral("FICHIER")),
          QCommandLineOption(QStringLiteral("module"),
                             QStringLiteral("pixels par barre élémentaire, de 1 à 20 (4 par "
                                            "défaut)"),
                             QStringLiteral("N"))},
         barcode});
}
