#include "app/CommandLine.h"

#include "app/Session.h"
#include "app/Startup.h"
#include "core/AppPaths.h"
#include "core/BatchProgress.h"
#include "core/BatchPrompter.h"
#include "core/DataFolderLock.h"
#include "core/ReferenceLists.h"
#include "db/DatabaseError.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <stdexcept>

#ifndef PRETALIS_VERSION
#define PRETALIS_VERSION "0"
#endif

namespace {
const QString dataDirOption = QStringLiteral("data-dir");
const QString helpOption = QStringLiteral("help");
const QString versionOption = QStringLiteral("version");

void print(FILE* stream, const QString& text) {
    Workbench::printLine(text, stream);
}

// The help is the runner's own row: it reads the table.
const Workbench::LineCommand& helpRow() {
    static const Workbench::LineCommand row{
        QStringLiteral("help"),
        QStringLiteral("help [COMMANDE]"),
        QStringLiteral("affiche l'aide de toutes les commandes ou d'une seule"),
        {},
        {}};
    return row;
}

// The first word that is neither an option nor the value of --data-dir. Options of a command
// are only known once its name is, so they come after it.
QString commandName(const QStringList& arguments) {
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& word = arguments.at(i);
        if (word == QLatin1String("--"))
            return arguments.value(i + 1);
        if (word == QLatin1String("--") + dataDirOption)
            ++i;
        else if (word.size() < 2 || !word.startsWith(QLatin1Char('-')))
            return word;
    }
    return QString();
}

QString spelled(const QString& name) {
    return (name.size() == 1 ? QLatin1String("-") : QLatin1String("--")) + name;
}

// "-h, --help" or "--module N".
QString spelled(const QCommandLineOption& option) {
    QStringList names;
    for (const QString& name : option.names())
        names << spelled(name);
    QString text = names.join(QStringLiteral(", "));
    if (!option.valueName().isEmpty())
        text += QLatin1Char(' ') + option.valueName();
    return text;
}

const QCommandLineOption* findOption(const QList<QCommandLineOption>& options, QString word) {
    while (word.startsWith(QLatin1Char('-')))
        word.remove(0, 1);
    word = word.section(QLatin1Char('='), 0, 0);
    for (const QCommandLineOption& option : options)
        if (option.names().contains(word))
            return &option;
    return nullptr;
}

// QCommandLineParser's messages are English; this program speaks French. Besides unknown
// options it fails on a switch given a value ("--help=x") and on a value missing at the end.
QString parseError(const QCommandLineParser& parser, const QList<QCommandLineOption>& options,
                   const QStringList& arguments) {
    QStringList unknown;
    for (const QString& name : parser.unknownOptionNames())
        unknown << spelled(name);
    if (!unknown.isEmpty())
        return QStringLiteral("Option inconnue : %1").arg(unknown.join(QStringLiteral(", ")));
    for (const QString& word : arguments) {
        if (word == QLatin1String("--"))
            break;
        const QCommandLineOption* option = findOption(options, word);
        if (option && option->valueName().isEmpty() && word.contains(QLatin1Char('=')))
            return QStringLiteral("L'option %1 ne prend pas de valeur.")
                .arg(word.section(QLatin1Char('='), 0, 0));
    }
    if (!arguments.isEmpty())
        return QStringLiteral("L'option %1 attend une valeur.").arg(arguments.last());
    return parser.errorText();
}

// Two columns: what is typed, what it does; a left side too wide gets a line of its own.
QString columns(const QList<QPair<QString, QString>>& rows) {
    constexpr qsizetype widest = 36;
    qsizetype width = 0;
    for (const auto& row : rows)
        if (row.first.size() <= widest)
            width = std::max(width, row.first.size());
    QStringList lines;
    for (const auto& [left, right] : rows) {
        if (left.size() <= width)
            lines << QStringLiteral("  ") + left.leftJustified(width + 2) + right;
        else
            lines << QStringLiteral("  ") + left << QString(width + 4, QLatin1Char(' ')) + right;
    }
    return lines.join(QLatin1Char('\n'));
}

QString optionColumns(const QList<QCommandLineOption>& options) {
    QList<QPair<QString, QString>> rows;
    for (const QCommandLineOption& option : options)
        rows.append({spelled(option), option.description()});
    return columns(rows);
}

// A command as typed: the Session is opened on the first call of library(), so commands that
// need no database leave the data folder alone.
class LineInvocation : public Workbench::Invocation {
public:
    LineInvocation(const QCommandLineParser& parser, const QStringList& arguments,
                   const QString& dataDir, const QString& usage)
        : m_parser(parser), m_arguments(arguments), m_dataDir(dataDir), m_usage(usage) {}

    QStringList arguments() const override { return m_arguments; }
    bool isSet(const QString& option) const override { return m_parser.isSet(option); }
    QString value(const QString& option) const override { return m_parser.value(option); }
    QString dataDir() const override { return m_dataDir; }

    Library& library() override {
        if (!m_session) {
            auto session = std::make_unique<Session>(m_dataDir, std::make_unique<BatchPrompter>());
            QString error;
            if (!session->open(&error))
                throw std::runtime_error(error.toStdString());
            // Commands work with the library's settings, language and thesaurus, as the
            // window does (an unreadable fichier.ini stops the command, never replaced).
            Library& library = session->library();
            Startup startup(library);
            startup.loadSettings();
            // A command cleans what interrupted writes left, as a window does, but only while
            // no window or job works on the folder (this command's own job may hold it), and
            // only what is an hour old: another command may be writing its files now.
            DataFolderLock lock(m_dataDir);
            if (lock.take() == DataFolderLock::State::Taken || lock.heldByThisProgram())
                startup.removeLeftovers(3600);
            lock.release();
            library.setKeywordTable(ReferenceLists::keywordTable(library.paths()));
            m_session = std::move(session);
        }
        return m_session->library();
    }

    Progress& progress() override { return m_progress; }

    int usageError(const QString& message) override {
        err(message);
        err(m_usage);
        return 2;
    }

private:
    const QCommandLineParser& m_parser;
    QStringList m_arguments;
    QString m_dataDir;
    QString m_usage;
    std::unique_ptr<Session> m_session;
    BatchProgress m_progress;
};
} // namespace

CommandLine::CommandLine(const Workbench& workbench, const QStringList& arguments)
    : m_workbench(workbench) {
    m_globalOptions = {
        QCommandLineOption(dataDirOption,
                           QStringLiteral("dossier de données (sinon $PRETALIS_HOME, sinon "
                                          "~/Pretalis)"),
                           QStringLiteral("DOSSIER")),
        QCommandLineOption({QStringLiteral("h"), helpOption}, QStringLiteral("affiche l'aide")),
        QCommandLineOption(versionOption, QStringLiteral("affiche la version du programme")),
    };
    QList<QCommandLineOption> options = m_globalOptions;
    m_name = commandName(arguments);
    if (!m_name.isEmpty() && m_name != helpRow().name) {
        m_command = m_workbench.lineCommand(m_name);
        if (!m_command) {
            m_error = QStringLiteral("Commande inconnue : %1").arg(m_name);
            return;
        }
        options += m_command->options;
    }
    m_parser.addOptions(options);
    if (!m_parser.parse(QStringList{QStringLiteral("pretalis")} + arguments)) {
        m_error = parseError(m_parser, options, arguments);
        return;
    }
    m_arguments = m_parser.positionalArguments().mid(m_name.isEmpty() ? 0 : 1);
    // An empty folder name is a mistake, not a wish for the default folder.
    if (m_parser.isSet(dataDirOption) && m_parser.value(dataDirOption).isEmpty()) {
        m_error = QStringLiteral("--data-dir attend un dossier.");
        return;
    }
    m_dataDir = AppPaths::resolveDataDir(m_parser.value(dataDirOption));
}

bool CommandLine::opensWindow() const {
    return m_error.isEmpty() && m_name.isEmpty() && !m_parser.isSet(helpOption) &&
           !m_parser.isSet(versionOption);
}

QString CommandLine::usage() const {
    QList<QPair<QString, QString>> rows;
    for (const Workbench::LineCommand& command : m_workbench.lineCommands())
        rows.append({command.usage, command.summary});
    rows.append({helpRow().usage, helpRow().summary});
    return QStringLiteral("Utilisation : pretalis [--data-dir DOSSIER] [COMMANDE ...]\n"
                          "Sans commande, la fenêtre de Pretalis s'ouvre.\n"
                          "Commandes :\n") +
           columns(rows) + QStringLiteral("\nOptions générales, avant ou après la commande :\n") +
           optionColumns(m_globalOptions);
}

QString CommandLine::usage(const Workbench::LineCommand& command) const {
    QString text =
        QStringLiteral("Utilisation : pretalis %1\n%2").arg(command.usage, command.summary);
    if (!command.options.isEmpty())
        text += QStringLiteral("\nOptions :\n") + optionColumns(command.options);
    QStringList global;
    for (const QCommandLineOption& option : m_globalOptions)
        global << spelled(option);
    return text + QStringLiteral("\nOptions générales : ") + global.join(QStringLiteral(", "));
}

int CommandLine::help() {
    if (m_command) {
        print(stdout, usage(*m_command));
        return 0;
    }
    if (m_arguments.isEmpty() || m_name != helpRow().name) {
        print(stdout, usage());
        return 0;
    }
    if (m_arguments.size() > 1) {
        print(stderr, QStringLiteral("Une seule commande à la fois."));
        print(stderr, usage(helpRow()));
        return 2;
    }
    const QString& name = m_arguments.first();
    const Workbench::LineCommand* command =
        name == helpRow().name ? &helpRow() : m_workbench.lineCommand(name);
    if (!command) {
        print(stderr, QStringLiteral("Commande inconnue : %1").arg(name));
        print(stderr, usage());
        return 2;
    }
    print(stdout, usage(*command));
    return 0;
}

int CommandLine::run() {
    if (!m_error.isEmpty()) {
        print(stderr, m_error);
        print(stderr, m_command ? usage(*m_command) : usage());
        return 2;
    }
    if (m_parser.isSet(versionOption)) {
        print(stdout, QStringLiteral("Pretalis " PRETALIS_VERSION));
        return 0;
    }
    if (m_parser.isSet(helpOption) || m_name == helpRow().name)
        return help();
    if (!m_command)
        return 0;
    LineInvocation invocation(m_parser, m_arguments, m_dataDir, usage(*m_command));
    // One of the places errors end: a failed command reports and exits, never aborts.
    try {
        return m_command->handler(invocation);
    } catch (const DatabaseError& e) {
        invocation.err(e.message());
    } catch (const std::bad_alloc&) {
        invocation.err(QStringLiteral("Mémoire insuffisante pour la commande %1.").arg(m_name));
    } catch (const std::exception& e) {
        invocation.err(QString::fromUtf8(e.what()));
    }
    return 1;
}
