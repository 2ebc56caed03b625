#include "db/Backup.h"

#include <QRegularExpression>
#include <future>
#include <memory>

#include "core/AppPaths.h"
#include "core/AtomicFile.h"
#include "core/Clock.h"
#include "core/Library.h"
#include "core/PrivateFolder.h"
#include "core/SystemError.h"
#include "core/ZipArchive.h"
#include "db/Database.h"
#include "db/Values.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>

QString Backup::arrivalCopyName(const QDate& day) {
    return QStringLiteral("Test1_%1_entree.bib").arg(Values::fileDateText(day));
}

QString Backup::dailyCopyName(const QDate& day) {
    return QStringLiteral("Test1_%1_.bib").arg(Values::fileDateText(day));
}

QString Backup::dailyArchiveName(const QDate& day) {
    return QStringLiteral("Test1_%1_.ZIP").arg(Values::fileDateText(day));
}

namespace {
// The n-th name of a copy: the name itself, then "Test1_25-12-2024_-2.bib", ...
QString numbered(const QString& name, int n) {
    if (n == 1)
        return name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return name.left(dot) + QStringLiteral("-%1").arg(n) + name.mid(dot);
}

// Far more copies of one day than any school makes; past it the last name is reused.
constexpr int kMostCopiesADay = 999;

// The copy's time stamp is the clock's, so that "written today" reads the same clock.
void stamp(const QString& path, const QDateTime& at) {
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = time_t(at.toSecsSinceEpoch());
    times[1].tv_nsec = 0;
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
}
} // namespace

bool Backup::isToday(const QFileInfo& file) const {
    // Written today, and not after now: a file from the future was not written by this clock.
    const QDateTime at = file.lastModified();
    return at.date() == m_library.clock().today() && at <= m_library.clock().now().addSecs(60);
}

QString Backup::targetFor(const QString& name) const {
    const QString dir = m_library.paths().dailyBackupsDir() + QLatin1Char('/');
    // A clock behind the newest backup may be on the very date of an old copy: the copies
    // of that date are kept until it is set right, and only the ones written beside them
    // ("-N") while the clock is behind are replaced, so each way out does not add one more.
    const bool clockBehind = newestBackup() > m_library.clock().now().addSecs(60);
    for (int n = 1;; ++n) {
        const QFileInfo file(dir + numbered(name, n));
        if (!file.exists() || (file.isFile() && isToday(file) && (!clockBehind || n > 1)) ||
            n == kMostCopiesADay)
            return file.filePath();
    }
}

QDateTime Backup::newestBackup() const {
    QDateTime newest;
    const QFileInfoList entries =
        QDir(m_library.paths().dailyBackupsDir())
            .entryInfoList({QStringLiteral("Test1_*.bib"), QStringLiteral("Test1_*.ZIP")},
                           QDir::Files);
    for (const QFileInfo& entry : entries)
        if (!newest.isValid() || entry.lastModified() > newest)
            newest = entry.lastModified();
    return newest;
}

Outcome Backup::copyDatabase(Database& db, const QString& target) {
    return copyConnection(db.handle(), target, {});
}

Outcome Backup::copyConnection(sqlite3* source, const QString& target,
                               const std::function<void()>& pagesCopied) {
    const auto failure = [&](const QString& detail) {
        return Outcome::failure(QStringLiteral("Impossible de copier la base vers %1")
                                    .arg(QDir::toNativeSeparators(target)),
                                detail);
    };
    if (!source)
        return failure(QStringLiteral("la base n'est pas ouverte"));
    return AtomicFile::produce(target, [&](const QString& partial) {
        sqlite3* copy = nullptr;
        int code = sqlite3_open_v2(QFile::encodeName(partial).constData(), &copy,
                                   SQLITE_OPEN_READWRITE, nullptr);
        QString detail;
        // The copy is a fresh temporary, synced and renamed only once whole: it needs no
        // rollback journal nor a sync per page, which made the arrival copy slow.
        if (code == SQLITE_OK)
            sqlite3_exec(copy, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", nullptr, nullptr,
                         nullptr);
        if (code == SQLITE_OK) {
            sqlite3_backup* backup = sqlite3_backup_init(copy, "main", source, "main");
            if (!backup) {
                code = sqlite3_errcode(copy);
                detail = QString::fromUtf8(sqlite3_errmsg(copy));
            } else {
                code = sqlite3_backup_step(backup, -1);
                sqlite3_backup_finish(backup);
                if (pagesCopied)
                    pagesCopied();
                if (code == SQLITE_DONE)
                    code = SQLITE_OK;
                else if ((code & 0xff) == SQLITE_FULL ||
                         SystemError::isFullDisk(sqlite3_system_errno(copy)))
                    detail = SystemError::text(ENOSPC);
                else
                    detail = QString::fromUtf8(sqlite3_errstr(code));
            }
        } else {
            detail = QString::fromUtf8(sqlite3_errmsg(copy));
        }
        // Closing writes nothing more after the backup, but a failure here means the copy
        // may not be whole.
        if (sqlite3_close(copy) != SQLITE_OK && code == SQLITE_OK) {
            code = SQLITE_ERROR;
            detail = QStringLiteral("fermeture de la copie impossible");
        }
        return code == SQLITE_OK ? Outcome::ok() : failure(detail);
    });
}

Backup::Result Backup::copyTo(const QString& name) {
    const QString dir = m_library.paths().dailyBackupsDir();
    if (Outcome made = PrivateFolder::make(dir); !made)
        return {QString(), made};
    const QString target = targetFor(name);
    Outcome copied = copyDatabase(m_library.db(), target);
    if (copied)
        stamp(target, m_library.clock().now());
    return {copied ? target : QString(), copied};
}

Backup::Result Backup::arrivalCopy() {
    return copyTo(arrivalCopyName(m_library.clock().today()));
}

Backup::Result Backup::copyOnArrival(const QString& database, const QString& target,
                                     std::promise<void>& snapshotTaken) {
    // A connection of its own; its read transaction pins the state the library had on arrival
    // until the pages are copied (a writer waits for it at its commit).
    sqlite3* source = nullptr;
    Outcome copied;
    if (sqlite3_open_v2(QFile::encodeName(database).constData(), &source, SQLITE_OPEN_READONLY,
                        nullptr) != SQLITE_OK ||
        sqlite3_exec(source, "BEGIN; SELECT count(*) FROM sqlite_master;", nullptr, nullptr,
                     nullptr) != SQLITE_OK) {
        copied = Outcome::failure(QStringLiteral("Impossible de lire la base %1").arg(database),
                                  QString::fromUtf8(sqlite3_errmsg(source)));
        snapshotTaken.set_value();
    } else {
        snapshotTaken.set_value();
        // The read ends as soon as the pages are copied, before the copy is synced.
        copied = copyConnection(source, target, [source] {
            sqlite3_exec(source, "COMMIT", nullptr, nullptr, nullptr);
        });
    }
    sqlite3_close(source);
    return {copied ? target : QString(), copied};
}

std::shared_future<Backup::Result> Backup::startArrivalCopy() {
    const QString dir = m_library.paths().dailyBackupsDir();
    if (Outcome made = PrivateFolder::make(dir); !made) {
        std::promise<Result> failed;
        failed.set_value({QString(), made});
        return failed.get_future().share();
    }
    const QString target = targetFor(arrivalCopyName(m_library.clock().today()));
    const QString database = m_library.db().path();
    const QDateTime now = m_library.clock().now();
    auto snapshotTaken = std::make_shared<std::promise<void>>();
    std::future<void> taken = snapshotTaken->get_future();
    std::shared_future<Result> result =
        std::async(std::launch::async, [database, target, now, snapshotTaken] {
            try {
                Result copied = copyOnArrival(database, target, *snapshotTaken);
                if (copied.outcome)
                    stamp(target, now);
                return copied;
            } catch (const std::exception& e) {
                // Nothing may leave the thread but its result; start-up must not wait for ever.
                try {
                    snapshotTaken->set_value();
                } catch (const std::future_error&) {
                }
                return Result{QString(),
                              Outcome::failure(QStringLiteral("Copie de la base impossible"),
                                               QString::fromUtf8(e.what()))};
            }
        }).share();
    taken.wait();
    return result;
}

Backup::Result Backup::dailyCopy() {
    return copyTo(dailyCopyName(m_library.clock().today()));
}

Backup::Result Backup::dailyArchive(const QString& made) {
    const QDate today = m_library.clock().today();
    QString copy = made;
    if (copy.isEmpty()) {
        const Result made = dailyCopy();
        if (!made.outcome)
            return made;
        copy = made.path;
    }
    const QString archive = targetFor(dailyArchiveName(today));
    Outcome packed = ZipArchive::packFile(archive, copy, dailyCopyName(today));
    if (packed)
        stamp(archive, m_library.clock().now());
    return {packed ? archive : QString(), packed};
}

int Backup::removeLeftovers(const QDateTime& olderThan) {
    const QString dir = m_library.paths().dailyBackupsDir();
    int removed = AtomicFile::removeStaleTemporaries(dir, olderThan);
    // The names earlier versions gave their half-written copies and archives.
    static const QRegularExpression earlier(
        QStringLiteral("^Test1_.*\\.(bib|ZIP)\\.part(\\.[A-Za-z0-9]{6})?$"));
    const QFileInfoList entries =
        QDir(dir).entryInfoList({QStringLiteral("Test1_*.part*")}, QDir::Files | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries)
        if (earlier.match(entry.fileName()).hasMatch() && entry.lastModified() < olderThan &&
            QFile::remove(entry.filePath()))
            ++removed;
    return removed;
}
