#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

// How values of the database read and write as text, as every part of the program expects.
namespace Values {

// Text from files, fields and imports, read by the rules every importer shares. Blanks around
// the text are ignored. Nothing means the text is not a value of that kind (a blank text
// included): the caller reports it with its column and never stores a stand-in.
// Numbers: an optional sign, digits, and a decimal comma or point ("12,50", " -3.5 ").
std::optional<double> readNumber(const QString& text);
// A number kept to the four decimals of the currency type.
std::optional<double> readCurrency(const QString& text);
// "Vrai"/"True"/"Oui" and "Faux"/"False"/"Non", or any leading part, without regard to case;
// also 1, -1 and 0.
std::optional<bool> readYesNo(const QString& text);
// dd/MM/yyyy (also d/M/yyyy) or ISO yyyy-MM-dd. "0" and 30/12/1899 are the written forms of
// "no date" and read as an invalid QDate.
std::optional<QDate> readDate(const QString& text);

// Yes/no as text: "Vrai" or "Faux".
QString yesNoText(bool value);
// A yes/no column as stored: 0/1, or text in either form; NULL and unreadable text are false.
bool storedYesNo(const QVariant& value);
// A date column as stored: an invalid QDate is "no date" (NULL, 0, empty, or 30/12/1899).
QDate storedDate(const QVariant& value);
// ISO yyyy-MM-dd as the database stores it, read without the cost of a general parser; an
// invalid QDate for anything else.
QDate isoDate(QStringView text);
bool isNoDate(const QDate& date);
// What a date column stores: ISO text, or NULL for no date.
QVariant dateForStorage(const QDate& date);
// dd/MM/yyyy whatever the locale; empty for no date.
QString dateText(const QDate& date);
// Today's date as it appears in backup file names: dd-MM-yyyy.
QString fileDateText(const QDate& date);

// At most `width` characters, counted as the database counts them: whole code points, so a
// character outside the basic plane (two UTF-16 units) is kept or dropped whole.
QString cutToWidth(const QString& text, int width);

// NbreFoisEmprunte: decimal text, empty for 0; written back as 5 digits.
int loanCount(const QString& text);
QString loanCountText(int count);
QString nextLoanCount(const QString& text);

} // namespace Values
