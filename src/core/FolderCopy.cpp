/*
 * Copies a folder tree after normalising both paths. It refuses a copy onto the folder itself or
 * into one of its subfolders, comparing real paths so that links or ".." cannot hide an overlap.
 * It then walks every entry, hidden ones included, creates folders with PrivateFolder::make and
 * copies files with AtomicFile::copy. Symbolic links and temporary names are skipped.
 */
#include "core/FolderCopy.h"

#include "core/AtomicFile.h"
#include "core/PrivateFolder.h"
#include "core/Prompter.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace {
// Trims blanks and trailing separators but keeps a lone "/". " /data/lib/ " becomes "/data/lib",
// and a relative path is made absolute against the current folder. An empty path stays empty so
// that the caller can refuse it.
QString cleaned(const QString& path) {
    QString p = path.trimmed();
    while (p.size() > 1 && (p.endsWith(QLatin1Char('/')) || p.endsWith(QLatin1Char('\\'))))
        p.chop(1);
    return p.isEmpty() ? p : QDir::cleanPath(QDir(p).absolutePath());
}

// The real path of `path`: links and ".." of its existing part resolved, the rest as given.
QString realPath(const QString& path) {
    // Climbs to the nearest existing ancestor. With only /home/u existing, "/home/u/new/sub" gives
    // rest ["new", "sub"] joined after the canonical /home/u. The loop stops at the root, whose
    // absolutePath equals itself.
    QString existing = path;
    QStringList rest;
    while (!QFileInfo::exists(existing)) {
        const QFileInfo info(existing);
        if (info.absolutePath() == existing)
            break;
        rest.prepend(info.fileName());
        existing = info.absolutePath();
    }
    const QString real = QFileInfo(existing).canonicalFilePath();
    return rest.isEmpty() ? real : QDir::cleanPath(real + QLatin1Char('/') + rest.join('/'));
}
} // namespace

Outcome FolderCopy::copy(const QString& sourcePath, const QString& targetPath, Prompter* prompter) {
    const QString source = cleaned(sourcePath);
    const QString target = cleaned(targetPath);
    if (source.isEmpty() || !QFileInfo(source).isDir())
        return Outcome::failure(QStringLiteral("Le dossier à copier n'existe pas"),
                                QDir::toNativeSeparators(sourcePath.trimmed()));
    if (target.isEmpty())
        return Outcome::failure(QStringLiteral("Aucun dossier de destination n'est donné"));
    const QString from = realPath(source);
    const QString to = realPath(target);
    if (to == from)
        return Outcome::failure(QStringLiteral("Un dossier ne peut pas être copié sur lui-même"),
                                QDir::toNativeSeparators(source));
    // The added "/" keeps "/data/lib2" from being taken as inside "/data/lib". from already ends
    // with "/" only when it is the root.
    if (to.startsWith(from.endsWith(QLatin1Char('/')) ? from : from + QLatin1Char('/')))
        return Outcome::failure(
            QStringLiteral("Le dossier %1 ne peut pas être copié dans un de ses propres "
                           "sous-dossiers")
                .arg(QDir::toNativeSeparators(source)),
            QDir::toNativeSeparators(target));
    if (prompter)
        prompter->info(target);
    // The target is created before the walk, so even an empty source leaves the target folder in
    // place.
    if (Outcome made = PrivateFolder::make(target); !made)
        return made;
    const QDir base(source);
    QDirIterator it(source, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isSymLink() || AtomicFile::isTemporaryName(info.fileName()))
            continue;
        // Maps each entry into the target: with source /a, the file /a/x/y.txt goes to
        // target/x/y.txt.
        const QString copy = target + QLatin1Char('/') + base.relativeFilePath(file);
        // A file's parent folder is made first, so the copy does not depend on the order in which
        // the iterator lists entries.
        Outcome done = PrivateFolder::make(info.isDir() ? copy : QFileInfo(copy).absolutePath());
        if (done && !info.isDir())
            done = AtomicFile::copy(file, copy);
        // Stops at the first failure; files already copied stay.
        if (!done)
            return done;
    }
    return Outcome::ok();
}
