/*
 * Converts between QString and the bytes of text files. The line and text writers always give
 * Windows-1252, and encode can also give UTF-8 with or without a BOM. Reading checks for a BOM,
 * then tries strict UTF-8, then falls back to Windows-1252, and decode reports which one it found
 * so encode can write the file back the same way. Every writer hands its bytes to AtomicFile.
 */
#include "core/TextFile.h"

#include "core/AtomicFile.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>

namespace {
// Windows-1252 bytes 0x80..0x9F; 0 where the code page has no character.
constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Gives the Windows-1252 byte for code point `c`, or -1. Below 0x80 and from 0xA0 to 0xFF the code
// page matches Unicode, so 'é' (U+00E9) is byte 0xE9; the 32 bytes between are looked up in kHigh,
// skipping its holes.
int cp1252Byte(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return int(c);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] != 0 && kHigh[i] == c)
            return 0x80 + i;
    return -1;
}
} // namespace

QByteArray TextFile::encodeCp1252(const QString& text, Unmappable mode) {
    QByteArray out;
    out.reserve(text.size());
    // Works on whole code points, so a character outside the BMP gives one '?' or one entity, not
    // two for its surrogates; U+1F600 in HtmlEntity mode becomes "&#128512;".
    const QList<uint> codes = text.toUcs4();
    for (const uint c : codes) {
        const int b = cp1252Byte(c);
        if (b >= 0)
            out.append(char(b));
        else if (mode == Unmappable::HtmlEntity)
            out.append("&#" + QByteArray::number(c) + ';');
        else
            out.append('?');
    }
    return out;
}

QString TextFile::decodeCp1252(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        const uchar b = uchar(ch);
        // A byte that kHigh leaves unassigned becomes the control character of the same value, so
        // every byte decodes to something.
        if (b >= 0x80 && b < 0xA0)
            out.append(kHigh[b - 0x80] ? QChar(kHigh[b - 0x80]) : QChar(b));
        else
            out.append(QChar(b));
    }
    return out;
}

QByteArray TextFile::encode(const QString& text, Encoding encoding, Unmappable mode) {
    switch (encoding) {
    case Encoding::Utf8:
        return text.toUtf8();
    case Encoding::Utf8Bom:
        return "\xEF\xBB\xBF" + text.toUtf8();
    case Encoding::Windows1252:
        break;
    }
    return encodeCp1252(text, mode);
}

QString TextFile::decode(const QByteArray& bytes, Encoding* found) {
    Encoding encoding = Encoding::Windows1252;
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        encoding = Encoding::Utf8Bom;
        text = QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    } else {
        // Decodes the whole buffer at once; hasError then tells whether any sequence was not valid
        // UTF-8.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = utf8.decode(bytes);
        const bool ascii =
            std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
        // Empty or pure-ASCII input is valid UTF-8 yet keeps Windows1252 as its encoding.
        if (utf8.hasError())
            text = decodeCp1252(bytes);
        else if (!ascii)
            encoding = Encoding::Utf8;
    }
    if (found)
        *found = encoding;
    return text;
}

QString TextFile::read(const QString& path, bool* ok) {
    QFile file(path);
    const bool opened = file.open(QIODevice::ReadOnly);
    if (ok)
        *ok = opened;
    // A file that cannot be opened gives an empty text; only `ok` tells it from an empty file.
    return opened ? decode(file.readAll()) : QString();
}

QStringList TextFile::splitLines(const QString& text) {
    QStringList lines = text.split(QLatin1Char('\n'));
    // Drops only the empty piece after a final LF: "a\r\nb\r\n" gives "a" and "b", an empty text
    // gives no line, and "a\n\n" keeps one empty line after "a".
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    return lines;
}

QStringList TextFile::readLines(const QString& path, bool* ok) {
    bool opened = false;
    const QString text = read(path, &opened);
    if (ok)
        *ok = opened;
    return splitLines(text);
}

QByteArray TextFile::encodeLines(const QStringList& lines, Unmappable mode) {
    QString text;
    for (const QString& line : lines) {
        text += line;
        text += QLatin1String("\r\n");
    }
    return encodeCp1252(text, mode);
}

Outcome TextFile::writeLines(const QString& path, const QStringList& lines, Unmappable mode) {
    return writeBytes(path, encodeLines(lines, mode));
}

Outcome TextFile::writeText(const QString& path, const QString& text, Unmappable mode) {
    return writeBytes(path, encodeCp1252(text, mode));
}

Outcome TextFile::writeBytes(const QString& path, const QByteArray& bytes) {
    return AtomicFile::writeBytes(path, bytes);
}
