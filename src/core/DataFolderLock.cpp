#include "core/DataFolderLock.h"

#include "core/PrivateFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <stdexcept>

#include <cerrno>
#include <csignal>
#include <sys/stat.h>

DataFolderLock::DataFolderLock(const QString& dataDir)
    : m_path(dataDir + QStringLiteral("/pretalis.lock")), m_lock(m_path) {
    // Never stale by age: a live program on another workstation keeps its lock.
    m_lock.setStaleLockTime(0);
}

// Whether the program that wrote the lock file still runs: same machine, a live process of
// ours. Another machine's lock is taken as live (a shared folder).
bool DataFolderLock::ownerAlive() {
    qint64 pid = 0;
    QString host, app;
    if (!m_lock.getLockInfo(&pid, &host, &app) || pid <= 0)
        return false; // empty or damaged: left by a crash
    if (!host.isEmpty() && host != QSysInfo::machineHostName())
        return true;
    if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
        return false;
    // The number may have been given to another program since.
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly))
        return true;
    const QString name = QString::fromLocal8Bit(comm.readAll()).trimmed();
    const QString ours = QFileInfo(QCoreApplication::applicationFilePath()).fileName().left(15);
    return name == ours;
}

DataFolderLock::State DataFolderLock::take() {
    if (!m_lock.tryLock(0)) {
        if (m_lock.error() != QLockFile::LockFailedError)
            return State::Failed;
        if (ownerAlive())
            return State::Held;
        m_lock.removeStaleLockFile();
        if (!m_lock.tryLock(0))
            return m_lock.error() == QLockFile::LockFailedError ? State::Held : State::Failed;
    }
    ::chmod(QFile::encodeName(m_path).constData(), S_IRUSR | S_IWUSR);
    return State::Taken;
}

DataFolderLock::~DataFolderLock() {
    if (m_jobMarked)
        QFile::remove(jobMarkPath());
}

QString DataFolderLock::jobMarkPath() const {
    return QFileInfo(m_path).absolutePath() + QStringLiteral("/pretalis.job");
}

bool DataFolderLock::heldByWindow() const {
    qint64 pid = 0;
    QString host, app;
    // An unreadable lock is taken for a window's, and so is a lock whose holder no job mark
    // names (a mark left by a job killed since names another number).
    if (!m_lock.getLockInfo(&pid, &host, &app))
        return true;
    QFile mark(jobMarkPath());
    return !mark.open(QIODevice::ReadOnly) || mark.readAll().trimmed() != QByteArray::number(pid);
}

bool DataFolderLock::heldByThisProgram() const {
    qint64 pid = 0;
    QString host, app;
    return m_lock.getLockInfo(&pid, &host, &app) && pid == QCoreApplication::applicationPid() &&
           (host.isEmpty() || host == QSysInfo::machineHostName());
}

void DataFolderLock::holdForJob(DataFolderLock& lock, const QString& beforeWhat) {
    // A job may be the first to use a new data folder.
    if (Outcome made = PrivateFolder::make(QFileInfo(lock.path()).absolutePath()); !made)
        throw std::runtime_error(made.text().toStdString());
    switch (lock.take()) {
    case State::Taken: {
        QFile mark(lock.jobMarkPath());
        if (mark.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            mark.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            lock.m_jobMarked =
                mark.write(QByteArray::number(QCoreApplication::applicationPid())) > 0;
        }
        return;
    }
    case State::Held:
        throw std::runtime_error(
            (lock.heldByWindow()
                 ? QStringLiteral("Pretalis est ouvert sur ce dossier : fermez-le avant %1.")
                       .arg(beforeWhat)
                 : QStringLiteral("Une autre commande de Pretalis travaille sur ce dossier : "
                                  "attendez qu'elle finisse avant %1.")
                       .arg(beforeWhat))
                .toStdString());
    case State::Failed:
        break;
    }
    throw std::runtime_error(
        QStringLiteral("Le dossier de données %1 n'accepte pas le fichier de verrou %2.")
            .arg(QDir::toNativeSeparators(QFileInfo(lock.path()).absolutePath()),
                 QDir::toNativeSeparators(lock.path()))
            .toStdString());
}
