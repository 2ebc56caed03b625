#pragma once

#include <QString>
#include <optional>

// The arithmetic of the stored barcode texts, without any drawing.
namespace BarcodeText {

// The 15 characters typed in the EAN-13 font: leading digit, sets A/B ("A"-"J", "K"-"T") by
// the leading digit's parity pattern, "*", set C ("a"-"j") with the recomputed check digit,
// "+". Nothing when one of the first twelve characters is not a digit.
std::optional<QString> ean13FontText(const QString& digits);
// Decodes an EAN-13 font text to its 13 digits; nothing when it is not one.
std::optional<QString> ean13Digits(const QString& fontText);
// The check digit of twelve digits (weights 1, 3, 1, 3...).
int ean13CheckDigit(const QString& twelveDigits);

} // namespace BarcodeText
