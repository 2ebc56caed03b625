#include "db/Backup.h"

#include "core/AppPaths.h"
#include "core/Clock.h"
#include "core/Library.h"
#include "core/ZipArchive.h"
#include "db/Database.h"
#include "db/Values.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

QString Backup::arrivalCopyName(const QDate& day) {
    return QStringLiteral("Test1_%1_entree.bib").arg(Values::fileDateText(day));
}

QString Backup::dailyCopyName(const QDate& day) {
    return QStringLiteral("Test1_%1_.bib").arg(Values::fileDateText(day));
}

QString Backup::dailyArchiveName(const QDate& day) {
    return QStringLiteral("Test1_%1_.ZIP").arg(Values::fileDateText(day));
}

bool Backup::copyDatabase(Database& db, const QString& target, QString* error) {
    const QString partial = target + QStringLiteral(".part");
    QFile::remove(partial);
    sqlite3* source = db.handle();
    sqlite3* copy = nullptr;
    auto fail = [&](const QString& message) {
        if (error)
            *error = message;
        if (copy)
            sqlite3_close(copy);
        QFile::remove(partial);
        return false;
    };
    if (!source)
        return fail(QStringLiteral("la base n'est pas ouverte"));
    if (sqlite3_open(QFile::encodeName(partial).constData(), &copy) != SQLITE_OK)
        return fail(QString::fromUtf8(sqlite3_errmsg(copy)));
    sqlite3_backup* backup = sqlite3_backup_init(copy, "main", source, "main");
    if (!backup)
        return fail(QString::fromUtf8(sqlite3_errmsg(copy)));
    const int stepped = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE)
        return fail(QString::fromUtf8(sqlite3_errstr(stepped)));
    if (sqlite3_close(copy) != SQLITE_OK) {
        copy = nullptr;
        return fail(QStringLiteral("fermeture de la copie impossible"));
    }
    copy = nullptr;
    QFile::remove(target);
    if (!QFile::rename(partial, target))
        return fail(QStringLiteral("impossible d'écrire %1").arg(target));
    return true;
}

QString Backup::copyTo(const QString& name, QString* error) {
    const QString dir = m_library.paths().dailyBackupsDir();
    if (!QDir().mkpath(dir)) {
        if (error)
            *error = QStringLiteral("impossible de créer le dossier %1").arg(dir);
        return QString();
    }
    const QString target = dir + QLatin1Char('/') + name;
    return copyDatabase(m_library.db(), target, error) ? target : QString();
}

QString Backup::arrivalCopy(QString* error) {
    return copyTo(arrivalCopyName(m_library.clock().today()), error);
}

QString Backup::dailyCopy(QString* error) {
    return copyTo(dailyCopyName(m_library.clock().today()), error);
}

QString Backup::dailyArchive(QString* error) {
    const QDate today = m_library.clock().today();
    const QString dir = m_library.paths().dailyBackupsDir();
    QString copy = dir + QLatin1Char('/') + dailyCopyName(today);
    if (!QFileInfo::exists(copy) && (copy = dailyCopy(error)).isEmpty())
        return QString();
    const QString archive = dir + QLatin1Char('/') + dailyArchiveName(today);
    return ZipArchive::packFile(archive, copy, dailyCopyName(today), error) ? archive : QString();
}
