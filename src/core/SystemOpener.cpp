#include "core/SystemOpener.h"

#include <QDesktopServices>
#include <QProcess>

bool SystemOpener::openFile(const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool SystemOpener::openUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

bool SystemOpener::startProgram(const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments);
}
