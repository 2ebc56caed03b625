/*
 * Reads an INI-style profile into a list of lines, lets callers read and change values by section
 * and key, and writes the lines back in the encoding they were read in. load fills m_lines and
 * records whether the file exists or could not be read. save refuses to write after a failed read,
 * so that file is not overwritten with an empty profile; otherwise it writes atomically with CRLF
 * endings. Section and key names match regardless of case, and lines starting with ';' are never
 * taken as keys.
 */
#include "core/ProfileFile.h"

#include "core/AtomicFile.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <sys/stat.h>

namespace {
// "[Name]" gives Name; anything else an empty text.
QString sectionName(const QString& line) {
    const QString t = line.trimmed();
    if (t.size() >= 2 && t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']')))
        return t.mid(1, t.size() - 2).trimmed();
    return QString();
}

QString keyOf(const QString& line) {
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : line.left(eq).trimmed();
}

bool same(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
} // namespace

Outcome ProfileFile::load() {
    // State is reset first, so a failed load never leaves the lines of an earlier file behind.
    m_lines.clear();
    m_encoding = TextFile::Encoding::Windows1252;
    m_exists = false;
    m_unreadable = false;
    // Only "no such file" counts as missing; a folder we may not search hides a file that is
    // there.
    struct stat st;
    // Example: a missing file is a success with no lines and the Windows-1252 encoding, while
    // EACCES falls through to the open, which fails and marks the file unreadable.
    if (::stat(QFile::encodeName(m_path).constData(), &st) != 0 &&
        (errno == ENOENT || errno == ENOTDIR))
        return Outcome::ok();
    m_exists = true;
    QFile file(m_path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        m_unreadable = true;
        return Outcome::failure(QStringLiteral("Impossible de lire le fichier %1")
                                    .arg(QDir::toNativeSeparators(m_path)),
                                file.errorString());
    }
    m_lines = TextFile::splitLines(TextFile::decode(bytes, &m_encoding));
    return Outcome::ok();
}

Outcome ProfileFile::save() const {
    if (m_unreadable)
        return Outcome::failure(QStringLiteral("Le fichier %1 n'a pas pu être lu : il n'est pas "
                                               "remplacé")
                                    .arg(QDir::toNativeSeparators(m_path)));
    QString text;
    for (const QString& line : m_lines)
        text += line + QLatin1String("\r\n");
    // Every line, the last included, ends with CRLF.
    return AtomicFile::writeBytes(m_path, TextFile::encode(text, m_encoding));
}

int ProfileFile::sectionStart(const QString& section) const {
    // Only the first header with this name counts; keys under a later duplicate section are never
    // found.
    for (int i = 0; i < m_lines.size(); ++i)
        if (same(sectionName(m_lines[i]), section))
            return i;
    return -1;
}

// Returns the index of the next section header, or the line count when there is none.
int ProfileFile::sectionEnd(int start) const {
    int i = start + 1;
    while (i < m_lines.size() && sectionName(m_lines[i]).isEmpty())
        ++i;
    return i;
}

int ProfileFile::keyLine(const QString& section, const QString& key) const {
    const int start = sectionStart(section);
    if (start < 0)
        return -1;
    const int end = sectionEnd(start);
    // A line with no '=' has an empty key, which matches no non-empty key.
    for (int i = start + 1; i < end; ++i)
        if (!m_lines[i].trimmed().startsWith(QLatin1Char(';')) && same(keyOf(m_lines[i]), key))
            return i;
    return -1;
}

bool ProfileFile::contains(const QString& section, const QString& key) const {
    return keyLine(section, key) >= 0;
}

QString ProfileFile::value(const QString& section, const QString& key,
                           const QString& fallback) const {
    const int line = keyLine(section, key);
    if (line < 0)
        return fallback;
    const QString& text = m_lines[line];
    // The value is everything after the first '='; a matching pair of quotes is removed, so name =
    // "a b" gives a b.
    QString v = text.mid(text.indexOf(QLatin1Char('=')) + 1).trimmed();
    if (v.size() >= 2 &&
        ((v.startsWith('"') && v.endsWith('"')) || (v.startsWith('\'') && v.endsWith('\''))))
        v = v.mid(1, v.size() - 2);
    return v;
}

void ProfileFile::setValue(const QString& section, const QString& key, const QString& raw) {
    QString value = raw;
    // Line breaks become spaces, so a value stays on its own line and cannot start a new key or
    // section.
    value.replace(QLatin1String("\r\n"), QLatin1String(" "));
    value.replace(QLatin1Char('\r'), QLatin1Char(' '));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const int line = keyLine(section, key);
    if (line >= 0) {
        // The key keeps its existing spelling, but spaces around it and the old value are lost: "
        // Key = x" becomes "Key=new".
        m_lines[line] = keyOf(m_lines[line]) + QLatin1Char('=') + value;
        return;
    }
    const int start = sectionStart(section);
    if (start < 0) {
        // A missing section is added at the end of the file, holding just this key.
        m_lines << QLatin1Char('[') + section + QLatin1Char(']') << key + QLatin1Char('=') + value;
        return;
    }
    // After the section's last entry, before any blank lines that end it.
    int at = sectionEnd(start);
    while (at > start + 1 && m_lines[at - 1].trimmed().isEmpty())
        --at;
    m_lines.insert(at, key + QLatin1Char('=') + value);
}

std::optional<qint64> ProfileFile::toInteger(const QString& raw) {
    const QString text = raw.trimmed();
    bool ok = false;
    qint64 n = 0;
    // Example: "0x1F" gives 31 and " 42 " gives 42; text that is not a number, or one too large
    // for qint64, gives no value.
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        n = text.mid(2).toLongLong(&ok, 16);
    else
        n = text.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}
