#include "core/Installation.h"

#include "core/AppPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

Installation::Result Installation::prepare(const AppPaths& paths) {
    Result result;
    if (!QDir().mkpath(paths.dataDir())) {
        result.failed << paths.dataDir();
        return result;
    }
    for (const QString& folder : AppPaths::folders())
        if (!QDir().mkpath(paths.path(folder)))
            result.failed << folder;
    const Result copied = copyTemplate(paths);
    result.copied = copied.copied;
    result.failed += copied.failed;
    return result;
}

Installation::Result Installation::copyTemplate(const AppPaths& paths) {
    Result result;
    const QString templateDir = paths.templateDir();
    if (templateDir.isEmpty() || !QFileInfo(templateDir).isDir())
        return result;
    const QDir base(templateDir);
    QDirIterator it(templateDir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString relative = base.relativeFilePath(source);
        const QString target = paths.path(relative);
        if (QFileInfo::exists(target))
            continue;
        // Copy beside the target, then rename, so an interrupted start leaves no half file.
        const QString partial = target + QStringLiteral(".part");
        QFile::remove(partial);
        if (QDir().mkpath(QFileInfo(target).absolutePath()) && QFile::copy(source, partial) &&
            QFile::rename(partial, target)) {
            QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                         QFile::ReadOther);
            ++result.copied;
        } else {
            QFile::remove(partial);
            result.failed << relative;
        }
    }
    return result;
}
