#pragma once

#include "core/Outcome.h"

#include <QDateTime>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>

// The one way a file is replaced. The new content goes to a temporary file beside the target,
// named ".<name>.pretalis-tmp.XXXXXX" so that a leftover is recognisable; it is flushed and
// synced, renamed over the target (never removed first) and the folder synced. A crash leaves
// the old file or the new one under the final name, never a truncated one. A failure leaves
// the target untouched, removes the temporary and names the path.
class AtomicFile {
public:
    // New files hold the school's data unless the caller says otherwise; a file that is
    // replaced keeps its own mode.
    static constexpr QFileDevice::Permissions PrivateMode =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    static constexpr QFileDevice::Permissions ReadableMode =
        PrivateMode | QFileDevice::ReadGroup | QFileDevice::ReadOther;

    // A symbolic link as target replaces the file it points to, not the link.
    explicit AtomicFile(const QString& target, QFileDevice::Permissions newFileMode = PrivateMode);
    ~AtomicFile(); // a temporary that was not committed is removed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Streaming: open(), write to device() (or write()), then commit().
    Outcome open();
    QIODevice* device() { return &m_file; }
    Outcome write(const QByteArray& bytes);
    Outcome commit();
    // commit() in two steps, for files that go together: complete() flushes, syncs and closes
    // the temporary; publish() renames it over the target.
    Outcome complete();
    Outcome publish();
    void discard();

    QString target() const { return m_target; }
    QString temporaryPath() const { return m_temporary; }

    static Outcome writeBytes(const QString& target, const QByteArray& bytes,
                              QFileDevice::Permissions newFileMode = PrivateMode);
    // For producers that must write a file by its path (SQLite's backup, libzip): `producer`
    // gets the path of an empty temporary file beside the target, and the target is replaced
    // only when the producer succeeds.
    static Outcome produce(const QString& target,
                           const std::function<Outcome(const QString& path)>& producer,
                           QFileDevice::Permissions newFileMode = PrivateMode);
    static Outcome copy(const QString& source, const QString& target,
                        QFileDevice::Permissions newFileMode = PrivateMode);
    // Files that are read together (a list and its page): each is written whole to its
    // temporary first, then they are renamed one right after the other, so that a failure on
    // any leaves every target as it was (a failing rename after the first excepted).
    static Outcome writeTogether(const QList<QPair<QString, QByteArray>>& files);

    // Whether a file name is one of our temporaries, or what libzip or SQLite made beside one.
    static bool isTemporaryName(const QString& fileName);
    // Deletes what interrupted writes left in `folder` (not in its subfolders): regular files
    // of our temporary naming last changed before `olderThan`, and nothing else. Returns how
    // many were removed.
    static int removeStaleTemporaries(const QString& folder, const QDateTime& olderThan);

private:
    Outcome create();
    Outcome failure(const QString& detail);
    Outcome finish(int fd);

    QString m_target;
    QString m_temporary;
    QFileDevice::Permissions m_newFileMode;
    QFile m_file;
    int m_fd = -1;
    bool m_committed = false;
    bool m_complete = false;
};
