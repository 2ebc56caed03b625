/*
 * Prepares the data folder in order: the folder itself, then each folder from
 * `AppPaths::folders()`, then the template files still missing. Every failure goes through `note`,
 * which lists each failing name but keeps the outcome of the first one only. A failure to make the
 * data folder stops at once. Later failures are collected while the remaining steps go on.
 */
#include "core/Installation.h"

#include "core/AppPaths.h"
#include "core/AtomicFile.h"
#include "core/PrivateFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace {
// The outcome is set only while `failed` is empty, so the first failure's text survives later
// ones.
void note(Installation::Result& result, const QString& name, const Outcome& failure) {
    if (result.failed.isEmpty())
        result.outcome = failure;
    result.failed << name;
}
} // namespace

Installation::Result Installation::prepare(const AppPaths& paths) {
    Result result;
    if (Outcome made = PrivateFolder::make(paths.dataDir()); !made) {
        note(result, paths.dataDir(), made);
        return result;
    }
    for (const QString& folder : AppPaths::folders())
        if (Outcome made = PrivateFolder::make(paths.path(folder)); !made)
            note(result, folder, made);
    // Copy failures are merged after any folder failures, so a folder failure's outcome stays the
    // reported one.
    const Result copied = copyTemplate(paths);
    result.copied = copied.copied;
    for (const QString& name : copied.failed)
        note(result, name, copied.outcome);
    return result;
}

Installation::Result Installation::copyTemplate(const AppPaths& paths) {
    Result result;
    const QString templateDir = paths.templateDir();
    // When there is no template folder, nothing is copied and no failure is reported.
    if (templateDir.isEmpty() || !QFileInfo(templateDir).isDir())
        return result;
    const QDir base(templateDir);
    // Hidden files are included, and subfolders are walked. Only files are listed, so target
    // folders are made one by one as needed.
    QDirIterator it(templateDir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString relative = base.relativeFilePath(source);
        const QString target = paths.path(relative);
        // An existing target is skipped and never overwritten.
        if (QFileInfo::exists(target))
            continue;
        // The parent folder is made first, and the copy runs only when that succeeded.
        Outcome done = PrivateFolder::make(QFileInfo(target).absolutePath());
        if (done)
            done = AtomicFile::copy(source, target);
        if (done)
            ++result.copied;
        else
            note(result, relative, done);
    }
    return result;
}
