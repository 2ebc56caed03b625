#pragma once

#include "core/Outcome.h"
#include "core/TextFile.h"

#include <QString>
#include <QStringList>
#include <optional>

// A Windows profile file (fichier.ini) as other installations write it: "[Section]" lines and
// "key=value" lines, sections and keys found without regard to case, values kept as text.
// Lines we do not understand and sections we do not know are kept as they are.
// Read as UTF-8 or Windows-1252 and written back the same way, with CR LF, atomically.
class ProfileFile {
public:
    explicit ProfileFile(const QString& path = QString()) : m_path(path) {}

    // A missing file is no failure: the profile is empty and exists() false. A file that is
    // there but cannot be read (rights, a folder of that name, an I/O error) fails, naming the
    // path; it must never be replaced by defaults, and save() refuses to.
    Outcome load();
    bool exists() const { return m_exists; }
    // In the encoding it was read in (Windows-1252 for a new file). New files are for their
    // owner only: they hold passwords.
    Outcome save() const;

    QString path() const { return m_path; }
    bool contains(const QString& section, const QString& key) const;
    // The text after "=", without surrounding blanks and quotes; `fallback` when missing.
    QString value(const QString& section, const QString& key,
                  const QString& fallback = QString()) const;
    // Replaces the key's value where it stands, else adds it at the end of its section, else
    // adds the section at the end. A line break in the value becomes a blank.
    void setValue(const QString& section, const QString& key, const QString& value);

    const QStringList& lines() const { return m_lines; }
    void setLines(const QStringList& lines) { m_lines = lines; }

    // Integer reading of the settings: decimal, or hexadecimal after "0x".
    static std::optional<qint64> toInteger(const QString& text);

private:
    int sectionStart(const QString& section) const; // index of the "[Section]" line, or -1
    int sectionEnd(int start) const;                // index after its last line
    int keyLine(const QString& section, const QString& key) const;

    QString m_path;
    QStringList m_lines;
    TextFile::Encoding m_encoding = TextFile::Encoding::Windows1252;
    bool m_exists = false;
    bool m_unreadable = false;
};
