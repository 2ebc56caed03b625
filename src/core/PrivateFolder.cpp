#include "core/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

Outcome PrivateFolder::make(const QString& path) {
    const QString folder = QDir::cleanPath(QDir(path).absolutePath());
    QStringList missing;
    for (QString at = folder; !QFileInfo(at).isDir();) {
        missing.prepend(at);
        const QString parent = QFileInfo(at).absolutePath();
        if (parent == at)
            break;
        at = parent;
    }
    for (const QString& dir : missing) {
        if (::mkdir(QFile::encodeName(dir).constData(), S_IRWXU) == 0)
            continue;
        const int code = errno;
        if (code != EEXIST || !QFileInfo(dir).isDir()) // another writer may have just made it
            return Outcome::failure(QStringLiteral("Impossible de créer le dossier %1")
                                        .arg(QDir::toNativeSeparators(dir)),
                                    QString::fromLocal8Bit(std::strerror(code)));
    }
    return Outcome::ok();
}
