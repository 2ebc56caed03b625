#pragma once

#include <QLockFile>
#include <QString>

// The lock file `pretalis.lock` of a data folder: the window holds it for its whole life, so
// that one program at a time runs on a library, and jobs that change many rows hold it while
// they run. A lock left by a program that no longer runs is taken over.
class DataFolderLock {
public:
    enum class State { Taken, Held, Failed };

    explicit DataFolderLock(const QString& dataDir);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Never waits: a live holder gives Held, a folder that takes no lock file gives Failed.
    // The lock file is for its owner only, like the rest of the data folder.
    State take();
    void release() { m_lock.unlock(); } // only a lock this object took
    // After Held: whether the holder is a window (else a command), or this very program.
    bool heldByWindow() const;
    bool heldByThisProgram() const;
    QString path() const { return m_path; }

    // For a job that changes many rows (an import, a replay, a restore...): the folder taken
    // for the job's life; refused with a French message (std::runtime_error) while a window or
    // another such job holds it. `beforeWhat` ends "fermez-le avant …": "d'importer les élèves".
    static void holdForJob(DataFolderLock& lock, const QString& beforeWhat);

private:
    bool ownerAlive();
    // `pretalis.job` beside the lock names the job holding it, so that a window and other jobs
    // tell a job from a window (the lock itself names only the executable).
    QString jobMarkPath() const;

    QString m_path;
    QLockFile m_lock;
    bool m_jobMarked = false;
};
