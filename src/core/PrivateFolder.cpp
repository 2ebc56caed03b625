/*
 * Creates folders readable only by their owner and tests whether a folder accepts a new file. Each
 * failure is returned as an Outcome that carries the system's reason. make walks up from the
 * target, collecting the parts that are not folders, then creates them from the top down with mode
 * 0700.
 */
#include "core/PrivateFolder.h"

#include "core/SystemError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

Outcome PrivateFolder::make(const QString& path) {
    const QString folder = QDir::cleanPath(QDir(path).absolutePath());
    QStringList missing;
    // Example: with /a existing, /a/b/c gives missing = [/a/b, /a/b/c]; the walk stops at the
    // first existing folder or at the root.
    for (QString at = folder; !QFileInfo(at).isDir();) {
        missing.prepend(at);
        const QString parent = QFileInfo(at).absolutePath();
        if (parent == at)
            break;
        at = parent;
    }
    for (const QString& dir : missing) {
        // The umask can only remove permission bits, so the mode never grants more than owner
        // access.
        if (::mkdir(QFile::encodeName(dir).constData(), S_IRWXU) == 0)
            continue;
        const int code = errno;
        // EEXIST is accepted only when the thing that now exists is a folder.
        if (code != EEXIST || !QFileInfo(dir).isDir()) // another writer may have just made it
            return Outcome::failure(QStringLiteral("Impossible de créer le dossier %1")
                                        .arg(QDir::toNativeSeparators(dir)),
                                    SystemError::text(code));
    }
    return Outcome::ok();
}

Outcome PrivateFolder::checkWritable(const QString& path) {
    // Named as our temporaries are, so that a crash right here leaves nothing for good.
    QByteArray pattern = QFile::encodeName(QDir(path).absolutePath() +
                                           QStringLiteral("/.essai.pretalis-tmp.XXXXXX"));
    // mkstemp replaces the X's inside `pattern` itself, so the unlink below removes the very file
    // that was created.
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        const int code = errno;
        return Outcome::failure(QStringLiteral("Le dossier %1 n'accepte pas d'écriture")
                                    .arg(QDir::toNativeSeparators(path)),
                                SystemError::text(code));
    }
    ::close(fd);
    ::unlink(pattern.constData());
    return Outcome::ok();
}
