#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// A Windows profile file (fichier.ini) as other installations write it: "[Section]" lines and
// "key=value" lines, sections and keys found without regard to case, values kept as text.
// Lines we do not understand and sections we do not know are kept as they are.
// Read as UTF-8 or Windows-1252; written in Windows-1252 with CR LF, atomically.
class ProfileFile {
public:
    explicit ProfileFile(const QString& path = QString()) : m_path(path) {}

    // False when the file does not exist or cannot be read (the profile is then empty).
    bool load();
    // New files are made readable by their owner only: they hold passwords.
    bool save(QString* error = nullptr) const;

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
};
