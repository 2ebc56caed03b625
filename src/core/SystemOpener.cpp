#include "core/SystemOpener.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

bool SystemOpener::openFile(const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool SystemOpener::openUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

bool SystemOpener::startProgram(const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments);
}

QString SystemOpener::textEditor() {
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
    if (!editor.isEmpty() && QProcess::startDetached(editor, {path}))
        return true;
    return openFile(path);
}
