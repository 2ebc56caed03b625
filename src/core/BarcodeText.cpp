/*
 * Converts between EAN-13 digits and the 15-character text typed in the barcode font.
 * ean13FontText maps each digit to a letter whose range (A–J, K–T or a–j) depends on its position
 * and, for digits 3 to 7, on the leading digit's row in kParity. ean13Digits reverses that
 * mapping, rejecting any character outside its expected range. Both use ean13CheckDigit, so the
 * check digit is recomputed when encoding and verified when decoding.
 */
#include "core/BarcodeText.h"

namespace {
// Leading digit -> sets of digits 3 to 7.
const char* const kParity[10] = {"AAAAA", "ABABB", "ABBAB", "ABBBA", "BAABB",
                                 "BBAAB", "BBBAA", "BABAB", "BABBA", "BBABA"};
} // namespace

namespace BarcodeText {

// Expects twelve digits and does not check them. For "400638133393", the weighted sum is 89,
// giving (10 - 9) % 10 = 1. The outer % 10 turns a sum ending in 0 into check digit 0 rather than
// 10.
int ean13CheckDigit(const QString& twelve) {
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (twelve.at(i).unicode() - '0') * (i % 2 ? 3 : 1);
    return (10 - sum % 10) % 10;
}

// Only the first twelve characters are read. A given thirteenth digit is ignored because the check
// digit is recomputed.
std::optional<QString> ean13FontText(const QString& code) {
    if (code.size() < 12)
        return std::nullopt;
    for (int i = 0; i < 12; ++i)
        if (code.at(i) < QLatin1Char('0') || code.at(i) > QLatin1Char('9'))
            return std::nullopt;
    auto digit = [&](int i) { return code.at(i).unicode() - '0'; };
    const int d1 = digit(0);
    QString out(code.at(0));
    out += QChar('A' + digit(1));
    for (int i = 0; i < 5; ++i)
        out += QChar((kParity[d1][i] == 'A' ? 'A' : 'K') + digit(2 + i));
    out += QLatin1Char('*');
    for (int i = 7; i < 12; ++i)
        out += QChar('a' + digit(i));
    out += QChar('a' + ean13CheckDigit(code.left(12)));
    out += QLatin1Char('+');
    return out;
}

std::optional<QString> ean13Digits(const QString& t) {
    if (t.size() != 15 || t.at(7) != QLatin1Char('*') || t.at(14) != QLatin1Char('+'))
        return std::nullopt;
    const QChar first = t.at(0);
    if (first < QLatin1Char('0') || first > QLatin1Char('9'))
        return std::nullopt;
    const int d1 = first.unicode() - '0';
    QString digits(first);
    auto inRange = [](QChar c, char from) {
        return c.unicode() >= from && c.unicode() <= from + 9;
    };
    if (!inRange(t.at(1), 'A'))
        return std::nullopt;
    // The second digit is always in set A, whatever the leading digit.
    digits += QChar('0' + t.at(1).unicode() - 'A');
    for (int i = 0; i < 5; ++i) {
        const char set = kParity[d1][i] == 'A' ? 'A' : 'K';
        if (!inRange(t.at(2 + i), set))
            return std::nullopt;
        digits += QChar('0' + t.at(2 + i).unicode() - set);
    }
    // Positions 8 to 13 hold the last six digits, the check digit included, all in set a–j.
    for (int i = 8; i < 14; ++i) {
        if (!inRange(t.at(i), 'a'))
            return std::nullopt;
        digits += QChar('0' + t.at(i).unicode() - 'a');
    }
    // A text whose final letter does not match the recomputed check digit is refused.
    if (ean13CheckDigit(digits.left(12)) != digits.at(12).unicode() - '0')
        return std::nullopt;
    return digits;
}

} // namespace BarcodeText
