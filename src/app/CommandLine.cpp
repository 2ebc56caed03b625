#include "app/CommandLine.h"

#include "app/Session.h"
#include "core/BatchPrompter.h"
#include "db/DatabaseError.h"
#include "db/SyntheticLibrary.h"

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
        "Options : --version, --help");
}

int CommandLine::run() const {
    if (command == QLatin1String("init"))
        return runInit(*this);
    if (command == QLatin1String("generate"))
        return runGenerate(*this);
    printErr(QStringLiteral("Commande inconnue : %1").arg(command));
    printErr(usage());
    return 2;
}
