#include "app/Startup.h"

#include "core/AppPaths.h"
#include "core/AtomicFile.h"
#include "core/Clock.h"
#include "core/Journal.h"
#include "core/Library.h"
#include "core/PrivateFolder.h"
#include "core/Progress.h"
#include "core/ReferenceLists.h"
#include "db/Backup.h"
#include "db/CatalogueUpkeep.h"
#include "db/ItemStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>

Startup::Report Startup::run() {
    Report report;
    AppPaths& paths = m_library.paths();
    // Read first: the settings say where the backups go.
    loadSettings();
    report.leftoversRemoved = removeLeftovers();
    // Looked at before this start's own copy gives the backups today's date.
    report.clockWarning = clockWarning();

    report.lastItem = ItemStore::lastNumLivre(m_library.db());
    if (report.lastItem > 0)
        report.arrival = Backup(m_library).startArrivalCopy();

    // A cover file without a name is what a record without a code left behind.
    paths.removeFileIn(paths.path(AppPaths::CoversDir), QStringLiteral(".jpg"));

    restoreFallbackPictures();
    Progress progress;
    report.coverNamesChanged = CatalogueUpkeep::normaliseCoverNames(m_library.db(), progress);
    m_library.setKeywordTable(ReferenceLists::keywordTable(paths));
    return report;
}

int Startup::removeLeftovers(int marginSeconds) {
    const QDateTime started = m_library.clock().now().addSecs(-marginSeconds);
    return AtomicFile::removeStaleTemporaries(m_library.paths().dataDir(), started) +
           Backup(m_library).removeLeftovers(started);
}

namespace {
// The date of the journal's last line (its second field), read from the end of the file: a
// journal grows for years.
QDate lastJournalDate(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QDate();
    file.seek(std::max<qint64>(0, file.size() - 4096));
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        const QStringList fields = Journal::split(QString::fromLatin1(line->trimmed()));
        const QDate date =
            QDate::fromString(fields.value(1).trimmed(), QStringLiteral("dd/MM/yyyy"));
        if (date.isValid())
            return date;
    }
    return QDate();
}
} // namespace

QString Startup::clockWarning() {
    const QDate today = m_library.clock().today();
    const QDate journal = lastJournalDate(m_library.paths().path(AppPaths::Journal));
    const QDate backup = Backup(m_library).newestBackup().date();
    const QDate last =
        std::max(journal.isValid() ? journal : QDate(), backup.isValid() ? backup : QDate());
    if (!last.isValid() || last <= today)
        return QString();
    const QString format = QStringLiteral("dd/MM/yyyy");
    return QStringLiteral("L'horloge de cet ordinateur indique le %1, mais la bibliothèque a "
                          "déjà servi le %2 (%3). Réglez la date et l'heure de l'ordinateur : "
                          "d'ici là, les prêts seraient datés du %1 et les copies de sauvegarde "
                          "sont écrites à côté des anciennes, sans les remplacer.")
        .arg(today.toString(format), last.toString(format),
             last == journal ? QStringLiteral("dernière ligne du journal")
                             : QStringLiteral("copie de sauvegarde la plus récente"));
}

void Startup::loadSettings() {
    AppPaths& paths = m_library.paths();
    Settings& settings = m_library.settings();
    // An unreadable file ends the start: replacing it would empty the passwords.
    settings.open(paths.path(AppPaths::Settings)).check();
    loadLanguage();
    paths.setFolders(settings.backupsFolder, settings.coverBankFolder);
}

void Startup::loadLanguage() {
    AppPaths& paths = m_library.paths();
    QString name = m_library.settings().language;
    // The setting names a file of Languages/ and nothing else.
    if (!AppPaths::isSafeFileName(name))
        name = QStringLiteral("francais.txt");
    m_library.texts().load(paths.path(QStringLiteral("%1/%2").arg(AppPaths::LanguagesDir, name)));
}

void Startup::restoreFallbackPictures() {
    AppPaths& paths = m_library.paths();
    const QString name = QString::fromLatin1(AppPaths::NoPicture);
    const QString reserve = paths.path(QStringLiteral("%1/%2").arg(AppPaths::ReserveDir, name));
    const QString templateCopy = paths.resolveUnder(
        paths.templateDir(), QStringLiteral("%1/%2").arg(AppPaths::ReserveDir, name));
    const QString spare = QFileInfo::exists(reserve) ? reserve : templateCopy;
    if (!QFileInfo::exists(spare))
        return;
    const qint64 expectedSize =
        QFileInfo(QFileInfo::exists(templateCopy) ? templateCopy : spare).size();

    const QFileInfo cover(paths.path(QStringLiteral("%1/%2").arg(AppPaths::CoversDir, name)));
    // A read-only fallback (no write permission, whoever runs us) is the school's own choice.
    const bool readOnly = cover.exists() && !(cover.permissions() & QFileDevice::WriteOwner);
    QStringList failed;
    const auto restore = [&failed](const QString& from, const QString& to) {
        Outcome done = PrivateFolder::make(QFileInfo(to).absolutePath());
        if (done)
            done = AtomicFile::copy(from, to);
        if (!done)
            failed << done.text();
    };
    if (!readOnly && (!cover.exists() || cover.size() != expectedSize))
        restore(spare, cover.filePath());
    for (const char* dir : {AppPaths::OtherMediaCoversDir, AppPaths::BorrowerFallbackDir,
                            AppPaths::EquipmentFallbackDir}) {
        const QString target = paths.path(QStringLiteral("%1/%2").arg(dir, name));
        if (!QFileInfo::exists(target))
            restore(spare, target);
    }
    // Borrowers without a photo show a silhouette of their own, not the covers' picture.
    const QString photoPlaceholder = QStringLiteral("%1/%2").arg(AppPaths::BorrowerPhotosDir, name);
    const QString silhouette = paths.resolveUnder(paths.templateDir(), photoPlaceholder);
    if (!QFileInfo::exists(paths.path(photoPlaceholder)))
        restore(QFileInfo::exists(silhouette) ? silhouette : spare, paths.path(photoPlaceholder));
    // A missing fallback picture never stops the start: the covers show without it.
    for (const QString& f : failed)
        std::fprintf(stderr, "%s\n", f.toLocal8Bit().constData());
}
