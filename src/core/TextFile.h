#pragma once

#include "core/Outcome.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Text files as other installations write and read them: Windows-1252 with CR LF when written;
// UTF-8 (with or without BOM) or Windows-1252 when read.
class TextFile {
public:
    // What to write for a character Windows-1252 cannot hold.
    enum class Unmappable { Question, HtmlEntity };

    // What a file was read as, so that it is written back the same way.
    enum class Encoding { Windows1252, Utf8, Utf8Bom };

    static QByteArray encodeCp1252(const QString& text, Unmappable mode = Unmappable::Question);
    static QString decodeCp1252(const QByteArray& bytes);
    // Each line followed by CR LF, in Windows-1252: what writeLines() writes.
    static QByteArray encodeLines(const QStringList& lines, Unmappable mode = Unmappable::Question);
    static QByteArray encode(const QString& text, Encoding encoding,
                             Unmappable mode = Unmappable::Question);
    // UTF-8 when there is a BOM or the bytes are valid UTF-8, else Windows-1252. Plain ASCII
    // reads the same either way and counts as Windows-1252, so it is written back as such.
    static QString decode(const QByteArray& bytes, Encoding* found = nullptr);

    // Whole file decoded; `ok` false when it cannot be read.
    static QString read(const QString& path, bool* ok = nullptr);
    // Lines without their end (LF, and one CR before it); a final line end adds no empty line.
    static QStringList readLines(const QString& path, bool* ok = nullptr);
    static QStringList splitLines(const QString& text);

    // The writers replace the file atomically; a new one is for its owner only.
    // Each line followed by CR LF.
    static Outcome writeLines(const QString& path, const QStringList& lines,
                              Unmappable mode = Unmappable::Question);
    // `text` as given (line ends are the caller's).
    static Outcome writeText(const QString& path, const QString& text,
                             Unmappable mode = Unmappable::Question);
    static Outcome writeBytes(const QString& path, const QByteArray& bytes);
};
