/*
 * Finds the data and template folders and turns relative names into paths under the data folder,
 * matching existing components without regard to letter case. resolveUnder() walks the components;
 * while each is found, findEntry() supplies its spelling on disk, and after the first missing one
 * the rest are appended as given. findEntry() keeps a lower-cased listing per folder in m_listings
 * and reuses it only while the folder is unchanged and was listed well after its last change.
 * Daily backups and the cover bank default to folders beside the data folder unless setFolders()
 * named them. removeFileIn() deletes only a plain file lying directly in the given folder.
 */
#include "core/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>

#ifndef PRETALIS_TEMPLATE_DIR
#define PRETALIS_TEMPLATE_DIR ""
#endif

namespace {
// A relative path is made absolute from the current directory, then "." and ".." parts and doubled
// separators are removed.
QString clean(const QString& path) {
    QString p = QDir::cleanPath(QDir(path).absolutePath());
    return p;
}

// Either separator is accepted and empty parts are dropped, so "Covers\\a//b.jpg" gives Covers, a,
// b.jpg.
QStringList components(const QString& relative) {
    QString r = relative;
    r.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return r.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}
} // namespace

AppPaths::AppPaths(const QString& dataDir, const QString& templateDir)
    : m_dataDir(clean(dataDir)), m_templateDir(templateDir) {
    // The folder holding the data folder: /home/u/Pretalis gives /home/u.
    m_driveRoot = QFileInfo(m_dataDir).absolutePath();
}

// Command line first, then the PRETALIS_HOME variable, then a Pretalis folder in the home
// directory.
QString AppPaths::resolveDataDir(const QString& fromCommandLine) {
    if (!fromCommandLine.isEmpty())
        return clean(fromCommandLine);
    const QString env = QProcessEnvironment::systemEnvironment().value("PRETALIS_HOME");
    if (!env.isEmpty())
        return clean(env);
    return clean(QDir::homePath() + "/Pretalis");
}

// The first candidate that is an existing directory wins; the build-time folder is skipped when
// empty, and an empty string comes back when none exists.
QString AppPaths::defaultTemplateDir() {
    const QString appDir = QCoreApplication::applicationDirPath();
    for (const QString& candidate :
         {appDir + "/data", appDir + "/../share/pretalis/data", QString(PRETALIS_TEMPLATE_DIR)}) {
        if (!candidate.isEmpty() && QFileInfo(candidate).isDir())
            return clean(candidate);
    }
    return QString();
}

QString AppPaths::path(const QString& relative) const {
    return resolveUnder(m_dataDir, relative);
}

QString AppPaths::dailyBackupsDir() const {
    // Without a setting, the folder sits beside the data folder, not inside it.
    return m_dailyBackupsDir.isEmpty() ? m_driveRoot + "/" + DailyBackupsDir : m_dailyBackupsDir;
}

QString AppPaths::coverBankDir() const {
    return m_coverBankDir.isEmpty() ? m_driveRoot + "/" + CoverBankDir : m_coverBankDir;
}

void AppPaths::setFolders(const QString& dailyBackups, const QString& coverBank) {
    // A relative folder is taken inside the data folder, never the folder we were started in.
    const auto folder = [this](const QString& setting) {
        const QString t = setting.trimmed();
        // An empty or blank setting stays empty so the getters fall back to their defaults.
        return t.isEmpty() ? QString() : clean(QDir(m_dataDir).absoluteFilePath(t));
    };
    m_dailyBackupsDir = folder(dailyBackups);
    m_coverBankDir = folder(coverBank);
}

const QStringList& AppPaths::folders() {
    static const QStringList all = {CoversDir,
                                    PlacesDir,
                                    BorrowerPhotosDir,
                                    EquipmentPhotosDir,
                                    OtherMediaCoversDir,
                                    BorrowerFallbackDir,
                                    EquipmentFallbackDir,
                                    CommentsDir,
                                    HistoryDir,
                                    ListsDir,
                                    CardsDir,
                                    LanguagesDir,
                                    DocumentationDir,
                                    ImportExportDir,
                                    PupilImportDir,
                                    ReserveDir};
    return all;
}

// For base /d and "Covers/x.jpg" with only /d/covers on disk, "covers" is taken as found and
// "x.jpg", missing, is appended as given: /d/covers/x.jpg.
QString AppPaths::resolveUnder(const QString& base, const QString& relative) const {
    QString current = base;
    bool exists = true;
    for (const QString& part : components(relative)) {
        // After the first missing part no deeper lookup is tried, since nothing below it can
        // exist.
        if (exists) {
            const QString found = findEntry(current, part);
            if (!found.isEmpty()) {
                current += QLatin1Char('/') + found;
                continue;
            }
            exists = false;
        }
        current += QLatin1Char('/') + part;
    }
    return current;
}

QString AppPaths::findEntry(const QString& dir, const QString& name) const {
    // "." and ".." are never matched, so resolveUnder appends them unchanged and stops looking on
    // disk.
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    // The exact name is tried first, and a listing is only read when that fails.
    if (QFileInfo::exists(dir + QLatin1Char('/') + name))
        return name;
    const QFileInfo dirInfo(dir);
    if (!dirInfo.isDir())
        return QString();
    Listing& listing = m_listings[dir];
    const QDateTime modified = dirInfo.lastModified();
    // File times move in coarse ticks: a listing is trusted only while the folder is unchanged
    // since well before it was taken, else a file added in the same tick would be missed.
    const bool fresh = listing.listedAt.isValid() && listing.modified == modified &&
                       modified.msecsTo(listing.listedAt) > 2000;
    if (!fresh) {
        listing.modified = modified;
        listing.listedAt = QDateTime::currentDateTime();
        listing.byLowerName.clear();
        const QStringList entries = QDir(dir).entryList(QDir::AllEntries | QDir::Hidden |
                                                        QDir::System | QDir::NoDotAndDotDot);
        for (const QString& entry : entries)
            listing.byLowerName.insert(entry.toLower(), entry);
    }
    // When two entries differ only in case, the one listed last wins.
    return listing.byLowerName.value(name.toLower());
}

// Rejects empty names, "." and "..", control characters and either slash, so the name can only
// denote an entry directly in its folder.
bool AppPaths::isSafeFileName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        const ushort u = c.unicode();
        if (u < 0x20 || u == 0x7f || c == QLatin1Char('/') || c == QLatin1Char('\\'))
            return false;
    }
    return true;
}

// Characters that are not allowed in file names become underscores: "a/b:c" gives "a_b_c"; "." and
// ".." give an empty string.
QString AppPaths::nameFrom(const QString& text) {
    QString name = text;
    for (QChar& c : name)
        if (c.unicode() < 32 || c == QChar(0x7f) || QStringLiteral("/\\*<>|:?\"").contains(c))
            c = QLatin1Char('_');
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    return name;
}

bool AppPaths::removeFileIn(const QString& folder, const QString& name) const {
    // The fallback pictures are never deleted, whatever their letter case.
    if (!isSafeFileName(name) || name.compare(NoPicture, Qt::CaseInsensitive) == 0 ||
        name.compare(NoPlace, Qt::CaseInsensitive) == 0)
        return false; // fallback pictures stay
    const QString dir = clean(folder);
    const QFileInfo info(resolveUnder(dir, name));
    // The name is matched without regard to case, and the result must be an existing regular file,
    // not a link, lying directly in the cleaned folder before anything is removed.
    if (!info.exists() || !info.isFile() || info.isSymLink() || info.absolutePath() != dir)
        return false;
    return QFile::remove(info.filePath());
}
