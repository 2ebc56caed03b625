/*
 * Opens files, addresses and programs through the desktop, and warns the user with a French
 * message naming the file or address when it cannot be opened, provided setPrompter was given a
 * prompter. openInTextEditor prefers an editor found by textEditor and falls back to the desktop's
 * own choice through openFile.
 */
#include "core/SystemOpener.h"

#include "core/Prompter.h"

#include <QDesktopServices>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>

namespace {
QString cannotOpenFile(const QString& path) {
    return QStringLiteral("Le fichier %1 n'a pas pu être ouvert : aucun programme de ce poste "
                          "n'ouvre ce genre de fichier. Ouvrez-le depuis le gestionnaire de "
                          "fichiers avec le programme de votre choix.")
        .arg(QDir::toNativeSeparators(path));
}
} // namespace

// Passes `done` through unchanged; the warning is shown only on failure, and skipped when no
// prompter is set.
bool SystemOpener::opened(bool done, const QString& message) {
    if (!done && m_prompter)
        m_prompter->warn(message);
    return done;
}

bool SystemOpener::openFile(const QString& path) {
    return opened(QDesktopServices::openUrl(QUrl::fromLocalFile(path)), cannotOpenFile(path));
}

bool SystemOpener::openUrl(const QUrl& url) {
    return opened(QDesktopServices::openUrl(url),
                  url.isLocalFile()
                      ? cannotOpenFile(url.toLocalFile())
                      : QStringLiteral("L'adresse %1 n'a pas pu être ouverte : aucun navigateur "
                                       "n'est installé sur ce poste.")
                            .arg(url.toDisplayString()));
}

// No warning here: a program that fails to start only gives false to the caller.
bool SystemOpener::startProgram(const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments);
}

QString SystemOpener::textEditor() {
    // A set variable wins even when it names nothing on the PATH: findExecutable then gives an
    // empty path, and the list below is not tried.
    const QString own = qEnvironmentVariable("PRETALIS_TEXT_EDITOR");
    if (!own.isEmpty())
        return QStandardPaths::findExecutable(own);
    for (const char* name : {"gnome-text-editor", "gedit", "kwrite", "kate", "mousepad", "xed",
                             "pluma", "featherpad", "leafpad", "geany"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty())
            return path;
    }
    return QString();
}

bool SystemOpener::openInTextEditor(const QString& path) {
    const QString editor = textEditor();
    // When no editor is found or it fails to start, the desktop's own choice is used, and it warns
    // if that fails too.
    if (!editor.isEmpty() && QProcess::startDetached(editor, {path}))
        return true;
    return openFile(path);
}
