#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Text files as other installations write and read them: Windows-1252 with CR LF when written;
// UTF-8 (with or without BOM) or Windows-1252 when read.
class TextFile {
public:
    // What to write for a character Windows-1252 cannot hold.
    enum class Unmappable { Question, HtmlEntity };

    static QByteArray encodeCp1252(const QString& text, Unmappable mode = Unmappable::Question);
    static QString decodeCp1252(const QByteArray& bytes);
    // UTF-8 when there is a BOM or the bytes are valid UTF-8, else Windows-1252.
    static QString decode(const QByteArray& bytes);

    // Whole file decoded; `ok` false when it cannot be read.
    static QString read(const QString& path, bool* ok = nullptr);
    // Lines without their end (LF, and one CR before it); a final line end adds no empty line.
    static QStringList readLines(const QString& path, bool* ok = nullptr);
    static QStringList splitLines(const QString& text);

    // Replaces the file atomically; each line is followed by CR LF.
    static bool writeLines(const QString& path, const QStringList& lines,
                           Unmappable mode = Unmappable::Question, QString* error = nullptr);
    // Replaces the file atomically with `text` as given (line ends are the caller's).
    static bool writeText(const QString& path, const QString& text,
                          Unmappable mode = Unmappable::Question, QString* error = nullptr);
    static bool writeBytes(const QString& path, const QByteArray& bytes, QString* error = nullptr);
};
