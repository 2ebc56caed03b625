#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// Small text routines shared by the whole program.
namespace TextUtils {

// Replaces `pattern` by `replacement` again and again from the start of the text, so that a
// shorter replacement that makes a new occurrence is replaced too ("x____y", "__" -> "_" gives
// "x_y"). A replacement as long as the pattern or longer is done in one left-to-right pass,
// since repeating it need not end. An empty pattern changes nothing.
QString replaceAll(const QString& text, const QString& pattern, const QString& replacement);

// The cleaning of every value written to a terminal, a page, a CSV file or a link: control
// characters (below code 32 except tab, and DEL) become a blank; the length is kept.
QString controlsToBlanks(const QString& text);

// Text for a terminal: each line cleaned, the line breaks (LF) kept.
QString terminalText(const QString& text);

// A value of a semicolon file: cleaned, and written between double quotes with its own quotes
// doubled when it holds ";" or a double quote, so that no value shifts or splits a line.
QString csvValue(const QString& text);
// Values made into one line of a semicolon file.
QString csvLine(const QStringList& values);

// A value put in a link (mailto:, query): cleaned, then percent-encoded but for `keep`.
QString linkValue(const QString& text, const QByteArray& keep = {});

// The 53 accented letters of French, Spanish and Portuguese names folded to plain letters
// (À..Å, Ò..Ø, È..Ë, Ç, Ì..Ï, Ù..Ü, ÿ, Ñ in both cases where they exist). Other letters
// (Æ, œ, ß, Ý, Ÿ...) are kept. Not the search folding nor the web folding.
QString foldAccentedLetters(const QString& text);

// The size of a file as the program shows it: bytes below 1 MiB, else MiB rounded to a whole
// number. Nothing when the file does not exist.
std::optional<QString> fileSizeText(const QString& path);

// The key names and titles typed by people are compared on: case folded, accents and other
// marks removed (any letter, not only the 53 pairs), ligatures opened ("œ" is "oe"), typographic
// apostrophes made "'", hyphens and dashes read as blanks, runs of blanks made one and the ends
// trimmed. "Élodie" and "elodie", "Cœur" and "coeur", "N’Diaye" and "N'Diaye", "Marc-Antoine"
// and "Marc Antoine" meet.
QString searchKey(const QString& text);

} // namespace TextUtils
