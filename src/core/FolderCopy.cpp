#include "core/FolderCopy.h"

#include "core/Prompter.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {
QString cleaned(const QString& path) {
    QString p = path.trimmed();
    while (p.size() > 1 && (p.endsWith(QLatin1Char('/')) || p.endsWith(QLatin1Char('\\'))))
        p.chop(1);
    return QDir::cleanPath(p);
}
} // namespace

bool FolderCopy::copy(const QString& sourcePath, const QString& targetPath, Prompter* prompter) {
    const QString source = cleaned(sourcePath);
    const QString target = cleaned(targetPath);
    if (prompter)
        prompter->info(target);
    if (source.isEmpty() || target.isEmpty() || !QFileInfo(source).isDir() ||
        !QDir().mkpath(target))
        return false;
    const QDir base(source);
    bool ok = true;
    QDirIterator it(source, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isSymLink())
            continue;
        const QString to = target + QLatin1Char('/') + base.relativeFilePath(from);
        if (info.isDir()) {
            ok = QDir().mkpath(to) && ok;
            continue;
        }
        const QString partial = to + QStringLiteral(".part");
        QFile::remove(partial);
        if (QFile::copy(from, partial)) {
            QFile::remove(to);
            ok = QFile::rename(partial, to) && ok;
        } else {
            ok = false;
        }
    }
    return ok;
}
