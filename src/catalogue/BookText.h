#pragma once

#include <QString>
#include <QStringList>

// The text preparations of a new book's fields before they are stored: pure functions.
namespace BookText {

// Pages read from web sites: HTML remnants become blanks ("</em>" goes), UTF-8 read as 8-bit
// text is repaired ("Ã©" is "é"...), the double quote becomes a blank.
QString webClean(const QString& text);
// "Titre": the web clean-up, then ";", "~", the double quote, "," and control characters
// become blanks.
QString title(const QString& text);
// "Auteur", "Editeur", "Parution", "Pages": ";", "~", the double quote and control characters
// become blanks.
QString field(const QString& text);
// The résumé: "Ã©" repaired, the publisher's presentation heading and the shop label removed,
// ";", ":", "~", the double quote and line feeds become blanks, carriage returns go, other
// control characters become blanks; at most 2500 characters.
QString summary(const QString& text);

// The automatic descriptors of a book: the thesaurus entries (`thesaurus`, file order, ended
// by "ZZZZZ") found among the words of the title and the résumé, each as "." + entry, in
// thesaurus order; ".Dewey " + `dewey` in front when there is one; at most 255 characters.
QString descriptors(const QString& title, const QString& summary, const QString& dewey,
                    const QStringList& thesaurus);

} // namespace BookText
