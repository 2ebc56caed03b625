#pragma once

#include <QString>
#include <optional>

// The item codes: ISBN-10 and ISBN-13 with their check characters, the texts typed in the
// barcode fonts, internal numbers, and the repair of codes a scanner typed on a French
// keyboard. Pure functions; only ASCII digits count as digits.
namespace Codes {

enum class Kind {
    Article,    // 10 characters beginning "B" (electronic books)
    Periodical, // "378"/"379": one row per issue
    Isbn13,     // 13 digits beginning "978" or "979"
    Other13,    // any other 13 characters (the EAN of a disc...)
    Isbn10,     // 10 other characters, converted to ISBN-13 at once
    Stored      // any other length: looked up among the stored items only
};

// The French keyboard's unshifted digit row ("à&é\"'(-è_ç") turned into digits.
QString keyboardRowRepair(const QString& text);
// The desks' repair: the digit row as above, and also the capitals a French layout gives there
// with Caps Lock ("À", "É", "È", "Ç"), so that the desk need not touch the keyboard's state.
QString deskRepair(const QString& text);
// What a scanned code becomes at a desk: the keyboard-row repair, but only for a text without
// any digit (a scanner on a French layout types none; a hand-typed "2-07-..." keeps its digits).
QString repairScan(const QString& text);
// Only "0"-"9" and "X".
QString digitFilter(const QString& text);
// Only "0"-"9" and ","; a lone "." stands for the decimal comma when there is no ",".
QString priceFilter(const QString& text);
// Without leading and trailing characters of code 32 or less (not other Unicode blanks).
QString trim(const QString& text);

// Positions 4-12 of an ISBN-13 with the ISBN-10 check character; nothing when one of them is
// not a digit (the 13th character is not read).
std::optional<QString> isbn13To10(const QString& isbn13);
// "978" + the first nine characters + the EAN check digit; nothing when one is not a digit.
std::optional<QString> isbn10To13(const QString& isbn10);
// The check digit of twelve digits (weights 1, 3, 1, 3...).
int ean13CheckDigit(const QString& twelveDigits);
// The 15 characters typed in the EAN-13 font: leading digit, sets A/B by the leading digit's
// parity pattern, "*", set C with the recomputed check digit, "+".
std::optional<QString> ean13FontText(const QString& code);
// "*" + code + "*".
QString code39Text(const QString& code);
// The last five characters of "00000" + text.
QString internalNumber(const QString& text);
// The record number with "0" in front up to 5 characters; longer numbers in full.
QString internalNumber(qint64 recordNumber);
// A periodical issue number: digit filter, then the last five characters of "00000" + it.
QString issueNumber(const QString& typed);

// An electronic book's article code: "B0" and eight more ASCII letters or digits, in any case
// (article codes name cover files, so nothing else is one).
bool isArticleCode(const QString& text);
// "RETPRET", the card that switches desks, in any case.
bool isSwitchCard(const QString& text);
// A periodical's press code: it begins "378" or "379".
bool isPressCode(const QString& code);
// The kind of a prepared scan.
Kind classify(const QString& prepared);
// The CodeBarres text of a stored copy: EAN-13 font text for "978", the ISBN-10 field (a Code
// 39 text of the issue) for periodicals, else the Code 39 text; cut to 20 and trimmed.
std::optional<QString> storedBarcodeText(const QString& code, const QString& isbn10Field);

// The ISBN clean-up of exchange files: trimmed; digits, "X", "-", blanks, "/" and "." only
// go through the digit filter, anything else is kept as it is.
QString cleanIsbn(const QString& text);

// A scan prepared as the new-book field prepares it: trimmed, an article code upper-cased, repaired
// (or "x" read as "X" and digit-filtered), an ISBN-10 turned into its ISBN-13 and a "978" check
// digit corrected.
struct Prepared {
    QString code;   // the item code
    QString isbn10; // the ISBN-10 field that goes with it
    Kind kind = Kind::Stored;
    QString failed; // the code a conversion could not read; empty when all went well
};
Prepared prepareScan(const QString& raw);

} // namespace Codes
