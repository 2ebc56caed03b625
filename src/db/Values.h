#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

// How values of the database read and write as text, as every part of the program expects.
namespace Values {

// Yes/no as text: "Vrai" or "Faux".
QString yesNoText(bool value);
// Accepts "Vrai"/"True"/"Faux"/"False" and any leading part, without regard to case;
// nothing for anything else.
std::optional<bool> parseYesNo(const QString& text);
// A yes/no column as read: 0/1, or text in either form.
bool readYesNo(const QVariant& value);

// A date column as read: an invalid QDate is "no date" (NULL, 0, empty, or 30/12/1899).
QDate readDate(const QVariant& value);
bool isNoDate(const QDate& date);
// What a date column stores: ISO text, or NULL for no date.
QVariant dateForStorage(const QDate& date);
// dd/MM/yyyy whatever the locale; empty for no date.
QString dateText(const QDate& date);
// Reads dd/MM/yyyy (also d/M/yyyy); invalid when it is not a date.
QDate parseDateText(const QString& text);
// Today's date as it appears in backup file names: dd-MM-yyyy.
QString fileDateText(const QDate& date);

// NbreFoisEmprunte: decimal text, empty for 0; written back as 5 digits.
int loanCount(const QString& text);
QString loanCountText(int count);
QString nextLoanCount(const QString& text);

} // namespace Values
