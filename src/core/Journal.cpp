/*
 * Appends lines to the journal file and reads them back. `line` cleans and joins the values, and
 * `bytes` encodes a line in Windows-1252 with CR LF. `appendLine` puts the heading before the
 * first line of a new file and writes everything in one call. `end` and `holdsAt` let a caller
 * note where a line will start and later check that it is there.
 */
#include "core/Journal.h"

#include "core/AtomicFile.h"
#include "core/TextFile.h"
#include "core/TextUtils.h"

#include <QFile>
#include <QFileInfo>

namespace {
Outcome failed(const QFile& file) {
    return Outcome::failure(QStringLiteral("Impossible d'écrire dans le journal."),
                            file.fileName() + QStringLiteral(" : ") + file.errorString());
}
} // namespace

QString Journal::line(const QStringList& values) {
    QStringList cleaned;
    cleaned.reserve(values.size());
    for (QString value : values) {
        // A ";" inside a value would shift the fields after it, so it becomes ",".
        value.replace(QLatin1Char(';'), QLatin1Char(','));
        value.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        // An escape or a NUL in a title would reach whoever reads the journal in a terminal.
        cleaned << TextUtils::controlsToBlanks(value);
    }
    return cleaned.join(QLatin1Char(';'));
}

QByteArray Journal::bytes(const QString& line) {
    return TextFile::encodeCp1252(line) + "\r\n";
}

Outcome Journal::append(const QStringList& values) const {
    return appendLine(line(values));
}

Outcome Journal::appendLine(const QString& text) const {
    QByteArray bytes;
    QFile file(m_path);
    // This check happens before opening, because opening in Append mode creates the file.
    const bool created = !file.exists();
    if (created)
        bytes = Journal::bytes(QString::fromUtf8(Heading));
    bytes += Journal::bytes(text);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return failed(file);
    if (created)
        file.setPermissions(AtomicFile::PrivateMode);
    // One write per line, so a line is never split between two writers.
    if (file.write(bytes) != bytes.size() || !file.flush())
        return failed(file);
    return Outcome::ok();
}

qint64 Journal::end() const {
    const QFileInfo info(m_path);
    // For a missing file, the next line starts after the heading and its CR LF, which the first
    // append writes first.
    return info.exists() ? info.size() : bytes(QString::fromUtf8(Heading)).size();
}

bool Journal::holdsAt(qint64 position, const QString& text) const {
    const QByteArray wanted = bytes(text);
    QFile file(m_path);
    // A negative position, or a file that cannot be opened or seeked, gives false. A short read
    // does not match.
    if (position < 0 || !file.open(QIODevice::ReadOnly) || !file.seek(position))
        return false;
    return file.read(wanted.size()) == wanted;
}

QStringList Journal::split(const QString& line) {
    QStringList fields;
    qsizetype from = 0;
    // At most nine fields end at a ";", and text after the last ";" taken is dropped. For example,
    // "a;b;c" gives "a", "b" and eight empty fields; "c" is not taken.
    for (int i = 0; i < 9; ++i) {
        const qsizetype end = line.indexOf(QLatin1Char(';'), from);
        if (end < 0)
            break;
        fields << line.mid(from, end - from).left(100);
        from = end + 1;
    }
    while (fields.size() < 10)
        fields << QString();
    return fields;
}
