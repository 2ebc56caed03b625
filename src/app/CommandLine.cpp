#include "app/CommandLine.h"

#include "app/Session.h"
#include "catalogue/Codes.h"
#include "core/Barcode.h"
#include "core/BatchPrompter.h"
#include "core/TextFile.h"
#include "core/Texts.h"
#include "db/DatabaseError.h"
#include "db/SyntheticLibrary.h"

#include <QFileInfo>
#include <QImage>

#include <cstdio>

namespace {
void printErr(const QString& text) {
    std::fputs((text + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
}
void printOut(const QString& text) {
    std::fputs((text + QLatin1Char('\n')).toLocal8Bit().constData(), stdout);
}

// Reads "--name N" from a command's arguments; false with a message when N is not a number.
bool intOption(const QStringList& args, const QString& name, int& value, QString* error) {
    const int at = args.indexOf(name);
    if (at < 0)
        return true;
    bool ok = false;
    const int n = args.value(at + 1).toInt(&ok);
    if (!ok || n < 0) {
        *error = QStringLiteral("%1 attend un nombre positif.").arg(name);
        return false;
    }
    value = n;
    return true;
}

int openSession(Session& session) {
    QString error;
    if (!session.open(&error)) {
        printErr(error);
        return 1;
    }
    return 0;
}

int runInit(const CommandLine& line) {
    Session session(line.dataDir, std::make_unique<BatchPrompter>());
    if (const int status = openSession(session))
        return status;
    printOut(QStringLiteral("Dossier de données prêt : %1").arg(session.paths().dataDir()));
    return 0;
}

int runGenerate(const CommandLine& line) {
    SyntheticLibrary::Options options;
    QString error;
    const QStringList& args = line.arguments;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] != QLatin1String("--copies") && args[i] != QLatin1String("--borrowers")) {
            printErr(QStringLiteral("Option inconnue pour generate : %1").arg(args[i]));
            return 2;
        }
        ++i;
    }
    if (!intOption(args, QStringLiteral("--copies"), options.copies, &error) ||
        !intOption(args, QStringLiteral("--borrowers"), options.borrowers, &error)) {
        printErr(error);
        return 2;
    }
    Session session(line.dataDir, std::make_unique<BatchPrompter>());
    if (const int status = openSession(session))
        return status;
    try {
        const SyntheticLibrary::Result r = SyntheticLibrary::generate(session.db(), options);
        printOut(QStringLiteral("%1 exemplaires (%2 titres), %3 emprunteurs, %4 prêts dont %5 en "
                                "retard.")
                     .arg(r.copies)
                     .arg(r.titles)
                     .arg(r.borrowers)
                     .arg(r.loans)
                     .arg(r.overdue));
    } catch (const DatabaseError& e) {
        printErr(e.message());
        return 1;
    }
    return 0;
}
// The language texts for messages of commands: the data folder's French file, else the
// installation's.
Texts commandTexts(const QString& dataDir) {
    Texts texts;
    const AppPaths paths(dataDir, AppPaths::defaultTemplateDir());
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
    return QString();
}

int runCode(const CommandLine& line) {
    if (line.arguments.isEmpty()) {
        printErr(QStringLiteral("Utilisation : pretalis code CODE..."));
        return 2;
    }
    int status = 0;
    const Texts texts = commandTexts(line.dataDir);
    for (const QString& raw : line.arguments) {
        const Codes::Prepared p = Codes::prepareScan(raw);
        if (!p.failed.isEmpty()) {
            printErr(texts.a(A244) + p.failed);
            status = 1;
            continue;
        }
        printOut(raw);
        printOut(QStringLiteral("  genre : %1").arg(kindName(p.kind)));
        printOut(QStringLiteral("  code : %1").arg(p.code));
        if (p.kind == Codes::Kind::Isbn13)
            printOut(QStringLiteral("  ISBN-13 : %1").arg(p.code));
        if (!p.isbn10.isEmpty())
            printOut(QStringLiteral("  ISBN-10 : %1").arg(p.isbn10));
        if (const std::optional<QString> ean = Codes::ean13FontText(p.code);
            ean && p.code.size() == 13)
            printOut(QStringLiteral("  texte EAN-13 : %1").arg(*ean));
        printOut(QStringLiteral("  texte Code 39 : %1").arg(Codes::code39Text(p.code)));
        if (const std::optional<QString> stored = Codes::storedBarcodeText(p.code, p.isbn10))
            printOut(QStringLiteral("  code-barres enregistré : %1").arg(*stored));
    }
    return status;
}

int runBarcode(const CommandLine& line) {
    const QStringList& args = line.arguments;
    const int svgAt = int(args.indexOf("--svg"));
    const int pngAt = int(args.indexOf("--png"));
    const int at = svgAt >= 0 ? svgAt : pngAt;
    if (args.isEmpty() || at < 1 || at + 1 >= args.size()) {
        printErr(QStringLiteral("Utilisation : pretalis barcode TEXTE --svg|--png FICHIER "
                                "[--module N]"));
        return 2;
    }
    int module = 4;
    QString error;
    if (!intOption(args, QStringLiteral("--module"), module, &error) || module < 1) {
        printErr(error.isEmpty() ? QStringLiteral("--module attend un nombre positif.") : error);
        return 2;
    }
    const Barcode barcode = Barcode::fromStoredText(args.first());
    const QString file = args.at(at + 1);
    const bool written = svgAt >= 0
                             ? TextFile::writeBytes(file, barcode.toSvg(module).toUtf8(), &error)
                             : barcode.toImage(module).save(file, "PNG");
    if (!written) {
        printErr(QStringLiteral("Impossible d'écrire %1 %2").arg(file, error));
        return 1;
    }
    if (!barcode.isValid())
        printErr(QStringLiteral("Ce texte n'est pas un code-barres connu : cadre vide écrit."));
    return barcode.isValid() ? 0 : 1;
}
} // namespace

CommandLine CommandLine::parse(const QStringList& argv) {
    CommandLine line;
    for (int i = 0; i < argv.size(); ++i) {
        const QString& arg = argv.at(i);
        if (!line.command.isEmpty()) {
            line.arguments << arg;
        } else if (arg == QLatin1String("--data-dir")) {
            if (i + 1 >= argv.size()) {
                line.error = QStringLiteral("--data-dir attend un dossier.");
                return line;
            }
            line.dataDir = argv.at(++i);
        } else if (arg.startsWith(QLatin1String("--data-dir="))) {
            line.dataDir = arg.mid(11);
        } else if (arg == QLatin1String("--version")) {
            line.version = true;
        } else if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            line.help = true;
        } else if (arg.startsWith(QLatin1Char('-'))) {
            line.error = QStringLiteral("Option inconnue : %1").arg(arg);
            return line;
        } else {
            line.command = arg;
        }
    }
    line.dataDir = AppPaths::resolveDataDir(line.dataDir);
    return line;
}

QString CommandLine::usage() {
    return QStringLiteral(
        "Utilisation : pretalis [--data-dir DOSSIER] [COMMANDE ...]\n"
        "Sans commande, la fenêtre de Pretalis s'ouvre.\n"
        "Dossier de données : --data-dir, sinon $PRETALIS_HOME, sinon ~/Pretalis.\n"
        "Commandes :\n"
        "  init                                   prépare le dossier de données et la base\n"
        "  generate [--copies N] [--borrowers B]  ajoute une bibliothèque fictive (démonstration)\n"
        "  code CODE...                           prépare un code comme une douchette et affiche\n"
        "                                         ses formes (ISBN-13, ISBN-10, EAN-13, Code 39)\n"
        "  barcode TEXTE --svg|--png FICHIER [--module N]\n"
        "                                         dessine le code-barres d'un texte enregistré\n"
        "Options : --version, --help");
}

int CommandLine::run() const {
    if (command == QLatin1String("init"))
        return runInit(*this);
    if (command == QLatin1String("generate"))
        return runGenerate(*this);
    if (command == QLatin1String("code"))
        return runCode(*this);
    if (command == QLatin1String("barcode"))
        return runBarcode(*this);
    printErr(QStringLiteral("Commande inconnue : %1").arg(command));
    printErr(usage());
    return 2;
}
