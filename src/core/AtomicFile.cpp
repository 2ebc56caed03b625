/*
 * Replaces files in place without ever exposing a partial one. A temporary is created beside the
 * resolved target with mkostemp, filled through the QFile, a producer or a copy loop, then
 * complete() flushes, fixes the mode, syncs and closes it, and publish() renames it over the
 * target and syncs the folder. Every failure goes through failure(), which calls discard() so the
 * temporary is unlinked, and the destructor does the same for anything not published.
 * writeTogether() runs complete() on each file before any publish(), and the stale-temporary
 * helpers clean up leftovers of the same naming.
 */
#include "core/AtomicFile.h"

#include "core/SystemError.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
QString systemError(int code) {
    return SystemError::text(code);
}

// QFile's words for a failed write are English, and "Unknown error" for some; the code the
// system gave says more (a full disk above all).
QString writeError(const QFile& file) {
    // errno is read first, before errorString() or any other call can change it; callers reset it
    // to zero just before the write, so a zero here means the system gave no code.
    const int code = errno;
    return code != 0 ? SystemError::text(code) : file.errorString();
}

// Maps Qt permission flags onto POSIX bits one by one; for example ReadableMode (ReadOwner,
// WriteOwner, ReadGroup, ReadOther) gives 0644 and PrivateMode gives 0600.
mode_t toMode(QFileDevice::Permissions p) {
    const std::pair<QFileDevice::Permission, mode_t> bits[] = {
        {QFileDevice::ReadOwner, S_IRUSR},  {QFileDevice::WriteOwner, S_IWUSR},
        {QFileDevice::ExeOwner, S_IXUSR},   {QFileDevice::ReadGroup, S_IRGRP},
        {QFileDevice::WriteGroup, S_IWGRP}, {QFileDevice::ExeGroup, S_IXGRP},
        {QFileDevice::ReadOther, S_IROTH},  {QFileDevice::WriteOther, S_IWOTH},
        {QFileDevice::ExeOther, S_IXOTH}};
    mode_t mode = 0;
    for (const auto& [flag, bit] : bits)
        if (p & flag)
            mode |= bit;
    return mode;
}

// The replaced file keeps its mode; a new one gets the caller's.
mode_t modeFor(const QString& target, QFileDevice::Permissions wanted) {
    struct stat st;
    // Only a regular file's mode is kept, masked to the permission, setuid, setgid and sticky
    // bits; a missing target or a folder falls back to the caller's mode.
    if (::stat(QFile::encodeName(target).constData(), &st) == 0 && S_ISREG(st.st_mode))
        return st.st_mode & 07777;
    return toMode(wanted);
}

// Makes the rename itself survive a power cut. Best effort: the file is already in place and
// some file systems cannot sync a folder.
void syncFolder(const QString& folder) {
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}
} // namespace

AtomicFile::AtomicFile(const QString& target, QFileDevice::Permissions newFileMode)
    : m_newFileMode(newFileMode) {
    const QFileInfo info(target);
    // The temporary is made beside this resolved path, so the final rename stays within one folder
    // and replaces the file the link points to while the link itself is left alone.
    m_target = info.isSymLink() ? info.symLinkTarget() : info.absoluteFilePath();
}

AtomicFile::~AtomicFile() {
    discard();
}

Outcome AtomicFile::failure(const QString& detail) {
    discard();
    return Outcome::failure(
        QStringLiteral("Impossible d'écrire le fichier %1").arg(QDir::toNativeSeparators(m_target)),
        detail);
}

Outcome AtomicFile::create() {
    // A second open() or produce() first drops any earlier temporary, so at most one exists per
    // object.
    discard();
    const QFileInfo info(m_target);
    if (info.isDir())
        return failure(QStringLiteral("un dossier porte ce nom"));
    QByteArray pattern =
        QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                          QStringLiteral(".pretalis-tmp.XXXXXX"));
    // mkostemp overwrites the six X's inside `pattern` in place, so the buffer then holds the real
    // temporary name that is decoded below.
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC); // made 0600
    if (fd < 0)
        return failure(systemError(errno));
    m_fd = fd;
    m_temporary = QFile::decodeName(pattern);
    return Outcome::ok();
}

Outcome AtomicFile::open() {
    if (Outcome created = create(); !created)
        return created;
    // DontCloseHandle leaves m_fd open when m_file closes, so complete() can still fchmod and
    // fsync the same descriptor.
    if (!m_file.open(m_fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
        return failure(m_file.errorString());
    return Outcome::ok();
}

Outcome AtomicFile::write(const QByteArray& bytes) {
    errno = 0;
    if (!m_file.isOpen() || m_file.write(bytes) != bytes.size())
        return failure(writeError(m_file));
    return Outcome::ok();
}

Outcome AtomicFile::commit() {
    if (Outcome whole = complete(); !whole)
        return whole;
    return publish();
}

Outcome AtomicFile::complete() {
    if (m_temporary.isEmpty())
        return failure(QStringLiteral("le fichier n'a pas été ouvert"));
    if (m_file.isOpen()) {
        errno = 0;
        if (!m_file.flush() || m_file.error() != QFileDevice::NoError)
            return failure(writeError(m_file));
        m_file.close();
    }
    // m_fd is cleared before use so that a later discard() cannot close this descriptor a second
    // time.
    int fd = m_fd;
    m_fd = -1;
    if (fd < 0) // a producer wrote it by path, perhaps as a new file under the same name
        fd = ::open(QFile::encodeName(m_temporary).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return failure(systemError(errno));
    struct stat st;
    int code = 0;
    if (::fstat(fd, &st) != 0)
        code = errno;
    else if (!S_ISREG(st.st_mode))
        code = EINVAL;
    else if (::fchmod(fd, modeFor(m_target, m_newFileMode)) != 0 || ::fsync(fd) != 0)
        code = errno;
    if (::close(fd) != 0 && code == 0) // a late write error can surface here
        code = errno;
    if (code != 0)
        return failure(systemError(code));
    m_complete = true;
    return Outcome::ok();
}

Outcome AtomicFile::publish() {
    if (!m_complete)
        return failure(QStringLiteral("le fichier n'a pas été terminé"));
    if (::rename(QFile::encodeName(m_temporary).constData(),
                 QFile::encodeName(m_target).constData()) != 0)
        return failure(systemError(errno));
    // Clearing the name keeps discard(), and so the destructor, from unlinking the file that now
    // sits under the target's name.
    m_temporary.clear();
    m_complete = false;
    syncFolder(QFileInfo(m_target).absolutePath());
    return Outcome::ok();
}

Outcome AtomicFile::writeTogether(const QList<QPair<QString, QByteArray>>& files) {
    // The temporaries stay owned here until all are published; an early return destroys them, and
    // each destructor unlinks its own temporary.
    std::vector<std::unique_ptr<AtomicFile>> written;
    for (const auto& [target, bytes] : files) {
        auto file = std::make_unique<AtomicFile>(target);
        if (Outcome opened = file->open(); !opened)
            return opened;
        if (Outcome done = file->write(bytes); !done)
            return done;
        if (Outcome done = file->complete(); !done)
            return done;
        written.push_back(std::move(file));
    }
    // Every file is whole on disk: the renames follow one another.
    for (const auto& file : written)
        if (Outcome done = file->publish(); !done)
            return done;
    return Outcome::ok();
}

void AtomicFile::discard() {
    if (m_file.isOpen())
        m_file.close();
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.isEmpty()) {
        ::unlink(QFile::encodeName(m_temporary).constData());
        m_temporary.clear();
    }
    m_complete = false;
}

Outcome AtomicFile::writeBytes(const QString& target, const QByteArray& bytes,
                               QFileDevice::Permissions newFileMode) {
    AtomicFile file(target, newFileMode);
    if (Outcome opened = file.open(); !opened)
        return opened;
    if (Outcome written = file.write(bytes); !written)
        return written;
    return file.commit();
}

Outcome AtomicFile::produce(const QString& target,
                            const std::function<Outcome(const QString& path)>& producer,
                            QFileDevice::Permissions newFileMode) {
    AtomicFile file(target, newFileMode);
    if (Outcome created = file.create(); !created)
        return created;
    ::close(file.m_fd); // the producer opens it by path
    file.m_fd = -1;
    if (Outcome produced = producer(file.m_temporary); !produced) {
        file.discard();
        return produced;
    }
    return file.commit();
}

Outcome AtomicFile::copy(const QString& source, const QString& target,
                         QFileDevice::Permissions newFileMode) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return Outcome::failure(QStringLiteral("Impossible de lire le fichier %1")
                                    .arg(QDir::toNativeSeparators(source)),
                                in.errorString());
    AtomicFile out(target, newFileMode);
    if (Outcome opened = out.open(); !opened)
        return opened;
    // Copies in 1 MiB pieces; read() returns 0 at the end of the source and a negative count on
    // error, and on any early return the destructor of `out` removes its temporary.
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0)
            return Outcome::failure(QStringLiteral("Impossible de lire le fichier %1")
                                        .arg(QDir::toNativeSeparators(source)),
                                    in.errorString());
        if (n == 0)
            break;
        errno = 0;
        if (out.m_file.write(buffer.constData(), n) != n)
            return out.failure(writeError(out.m_file));
    }
    return out.commit();
}

bool AtomicFile::isTemporaryName(const QString& fileName) {
    // libzip writes "<archive>.XXXXXX" beside the archive it closes, SQLite "<file>-journal".
    static const QRegularExpression ours(
        QStringLiteral("^\\..+\\.pretalis-tmp\\.[A-Za-z0-9]{6}(\\.[A-Za-z0-9]{6}|-journal)?$"));
    // The name must match exactly, for example ".list.csv.pretalis-tmp.a1B2c3", that name plus
    // another six-character suffix, or that name plus "-journal".
    return ours.match(fileName).hasMatch();
}

int AtomicFile::removeStaleTemporaries(const QString& folder, const QDateTime& olderThan) {
    int removed = 0;
    // The glob only narrows the listing; the exact regular expression, the symlink test and the
    // age check below decide what is deleted, and a file changed at or after `olderThan` is kept.
    const QFileInfoList entries = QDir(folder).entryInfoList(
        {QStringLiteral(".*.pretalis-tmp.*")}, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries) {
        if (!entry.isFile() || entry.isSymLink() || !isTemporaryName(entry.fileName()) ||
            entry.lastModified() >= olderThan)
            continue;
        if (QFile::remove(entry.filePath()))
            ++removed;
    }
    return removed;
}
