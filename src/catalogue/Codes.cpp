/*
 * Converts and repairs item codes. It covers ISBN-10 and ISBN-13 with their check characters,
 * internal and issue numbers, the texts typed in the barcode fonts, and codes that a scanner typed
 * on a French keyboard. prepareScan chains these steps: trim, detect an article code, repair the
 * keyboard row, filter to digits and "X", classify, then convert between ISBN forms. Every
 * function is free-standing and keeps no state.
 */
#include "catalogue/Codes.h"

#include "core/BarcodeText.h"

namespace Codes {

namespace {
// Only ASCII "0"-"9" count, so digits from other scripts are filtered out like any other
// character.
bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}
int digit(QChar c) {
    return c.unicode() - '0';
}

// True when positions from to to-1 are all digits; a text shorter than `to` fails, so isbn13To10's
// (3, 12) needs at least 12 characters.
bool digitsAt(const QString& text, int from, int to) {
    if (text.size() < to)
        return false;
    for (int i = from; i < to; ++i)
        if (!isDigit(text.at(i)))
            return false;
    return true;
}

} // namespace

QString keyboardRowRepair(const QString& text) {
    // Index d holds the character typed for digit d, so "é" at index 2 becomes "2"; characters not
    // in the row are kept.
    static const char16_t row[] = u"à&é\"'(-è_ç";
    QString out = text;
    for (QChar& c : out)
        for (int d = 0; d < 10; ++d)
            if (c.unicode() == row[d]) {
                c = QLatin1Char(char('0' + d));
                break;
            }
    return out;
}

QString deskRepair(const QString& text) {
    QString out = keyboardRowRepair(text);
    for (QChar& c : out) {
        switch (c.unicode()) {
        case u'À':
            c = QLatin1Char('0');
            break;
        case u'É':
            c = QLatin1Char('2');
            break;
        case u'È':
            c = QLatin1Char('7');
            break;
        case u'Ç':
            c = QLatin1Char('9');
            break;
        default:
            break;
        }
    }
    return out;
}

bool isPressCode(const QString& code) {
    return code.startsWith(QLatin1String("378")) || code.startsWith(QLatin1String("379"));
}

QString repairScan(const QString& text) {
    for (const QChar c : text)
        if (isDigit(c))
            return text;
    return keyboardRowRepair(text);
}

QString digitFilter(const QString& text) {
    QString out;
    for (const QChar c : text)
        if (isDigit(c) || c == QLatin1Char('X'))
            out += c;
    return out;
}

QString priceFilter(const QString& text) {
    const bool comma = text.contains(QLatin1Char(','));
    // "12.50" gives "12,50"; with a comma, as in "1.200,50", each "." is dropped to give
    // "1200,50"; "1.2.3" has two points and gives "123".
    const bool lonePoint = !comma && text.count(QLatin1Char('.')) == 1;
    QString out;
    for (const QChar c : text) {
        if (isDigit(c) || c == QLatin1Char(','))
            out += c;
        else if (lonePoint && c == QLatin1Char('.'))
            out += QLatin1Char(',');
    }
    return out;
}

QString trim(const QString& text) {
    qsizetype from = 0;
    qsizetype to = text.size();
    // Every character of code 32 or less goes, control characters included; an empty or all-blank
    // text gives an empty string.
    while (from < to && text.at(from).unicode() <= 32)
        ++from;
    while (to > from && text.at(to - 1).unicode() <= 32)
        --to;
    return text.mid(from, to - from);
}

std::optional<QString> isbn13To10(const QString& code) {
    if (!digitsAt(code, 3, 12))
        return std::nullopt;
    int sum = 0;
    // Weights 10 down to 2 on characters 4-12; for 9782070360024 the nine digits 207036002 sum to
    // 128, 128 % 11 = 7, so c = 4 and the result is 2070360024.
    for (int p = 4; p <= 12; ++p)
        sum += digit(code.at(p - 1)) * (14 - p);
    const int c = 11 - sum % 11;
    const QString check = c == 11   ? QStringLiteral("0")
                          : c == 10 ? QStringLiteral("X")
                                    : QString::number(c);
    return code.mid(3, 9) + check;
}

int ean13CheckDigit(const QString& twelve) {
    return BarcodeText::ean13CheckDigit(twelve);
}

std::optional<QString> isbn10To13(const QString& code) {
    if (!digitsAt(code, 0, 9))
        return std::nullopt;
    // The tenth character, the old check character, is never read: the check digit comes only from
    // these twelve.
    const QString twelve = QStringLiteral("978") + code.left(9);
    return twelve + QString::number(ean13CheckDigit(twelve));
}

std::optional<QString> ean13FontText(const QString& code) {
    return BarcodeText::ean13FontText(code);
}

QString code39Text(const QString& code) {
    return QLatin1Char('*') + code + QLatin1Char('*');
}

QString internalNumber(const QString& text) {
    // "42" gives "00042", while "1234567" keeps only its last five characters, "34567".
    return (QStringLiteral("00000") + text).right(5);
}

QString internalNumber(qint64 n) {
    // Unlike the text form, this one never cuts: 42 gives "00042" and 1234567 stays "1234567".
    return QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0'));
}

QString issueNumber(const QString& typed) {
    return internalNumber(digitFilter(typed));
}

bool isSwitchCard(const QString& text) {
    return text.compare(QLatin1String("RETPRET"), Qt::CaseInsensitive) == 0;
}

bool isArticleCode(const QString& text) {
    if (text.size() != 10 || !text.startsWith(QLatin1String("B0"), Qt::CaseInsensitive))
        return false;
    for (const QChar c : text)
        if (c.unicode() > 127 || !c.isLetterOrNumber())
            return false;
    return true;
}

Kind classify(const QString& code) {
    // Unlike isArticleCode, "B0" must be upper case here; prepareScan has already upper-cased a
    // real article code.
    if (code.size() == 10 && code.startsWith(QLatin1String("B0")))
        return Kind::Article;
    // The press prefixes are tested before the length, so a 13-digit "378..." code is a
    // Periodical, not Other13.
    if (code.startsWith(QLatin1String("378")) || code.startsWith(QLatin1String("379")))
        return Kind::Periodical;
    if (code.size() == 13)
        return code.startsWith(QLatin1String("978")) || code.startsWith(QLatin1String("979"))
                   ? Kind::Isbn13
                   : Kind::Other13;
    if (code.size() == 10)
        return code.startsWith(QLatin1Char('B')) ? Kind::Article : Kind::Isbn10;
    return Kind::Stored;
}

std::optional<QString> storedBarcodeText(const QString& code, const QString& isbn10Field) {
    QString text;
    // Only "978" uses the EAN-13 font; a "979" code takes the Code 39 branch, and only a missing
    // font text gives nothing.
    if (code.startsWith(QLatin1String("978"))) {
        const std::optional<QString> ean = ean13FontText(code);
        if (!ean)
            return std::nullopt;
        text = *ean;
    } else if (code.startsWith(QLatin1String("378")) || code.startsWith(QLatin1String("379"))) {
        text = isbn10Field;
    } else {
        text = code39Text(code);
    }
    // The text is cut to 20 before trimming, so a 19-character code gives "*" + 19 + "*", 21
    // characters, and loses its closing "*".
    return trim(text.left(20));
}

QString cleanIsbn(const QString& text) {
    const QString t = trim(text);
    for (const QChar c : t)
        if (!isDigit(c) && c != QLatin1Char('X') && c != QLatin1Char('-') &&
            c != QLatin1Char(' ') && c != QLatin1Char('/') && c != QLatin1Char('.'))
            return t;
    // "2-07-036002-4" becomes "2070360024"; a lower-case "x" or a letter keeps the trimmed text
    // untouched.
    return digitFilter(t);
}

Prepared prepareScan(const QString& raw) {
    Prepared p;
    QString code = trim(raw);
    // Tested before any repair or filtering, so the letters of an article code survive.
    if (isArticleCode(code)) {
        p.code = p.isbn10 = code.toUpper();
        p.kind = Kind::Article;
        return p;
    }
    code = repairScan(code);
    if (!(code.size() == 10 && code.startsWith(QLatin1Char('B'))))
        code = digitFilter(code.replace(QLatin1Char('x'), QLatin1Char('X')));
    p.kind = classify(code);
    p.code = code;
    // Captures `p` and `code` by reference, so `failed` holds the code as filtered when the
    // conversion failed.
    auto fail = [&] {
        p.failed = code;
        return p;
    };
    switch (p.kind) {
    case Kind::Article:
        p.isbn10 = code;
        break;
    case Kind::Isbn10: {
        const std::optional<QString> isbn13 = isbn10To13(code);
        if (!isbn13)
            return fail();
        p.code = *isbn13;
        p.kind = Kind::Isbn13;
        // Recomputed from the ISBN-13, so a wrong check character on a typed ISBN-10 comes out
        // corrected.
        p.isbn10 = isbn13To10(p.code).value_or(QString());
        break;
    }
    case Kind::Isbn13:
    case Kind::Other13: {
        // Other13 codes are converted too, and fail when one of characters 4-12 is an "X".
        const std::optional<QString> isbn10 = isbn13To10(code);
        if (!isbn10)
            return fail();
        p.isbn10 = *isbn10;
        // A "978" code gets its check digit recomputed; "979" codes are never converted back.
        if (code.startsWith(QLatin1String("978")))
            p.code = *isbn10To13(*isbn10);
        break;
    }
    case Kind::Periodical:
    // Left as filtered, with an empty ISBN-10 field; an empty scan ends here as Stored with an
    // empty code and no failure.
    case Kind::Stored:
        break;
    }
    return p;
}

} // namespace Codes
