/*
 * Reads text into numbers, yes/no values and dates by the rules the importers share, and converts
 * stored column values and dates back and forth. The special "no date" forms are all reduced to an
 * invalid QDate, which dateForStorage writes as NULL. Width cutting counts code points, and loan
 * counts are kept as five-digit text.
 */
#include "db/Values.h"

#include <cmath>

namespace {
const QDate kNoDate(1899, 12, 30);

bool isLeadingPart(const QString& text, const char* word) {
    return QString::fromLatin1(word).startsWith(text, Qt::CaseInsensitive);
}

// Returns -1 at the first non-digit, so the caller can test every part with one sign check.
int digitsAt(QStringView text, qsizetype from, qsizetype count) {
    int n = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        n = n * 10 + (c - u'0');
    }
    return n;
}
} // namespace

namespace Values {

std::optional<double> readNumber(const QString& raw) {
    const QString text = raw.trimmed();
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        ++i;
    int digits = 0;
    bool separator = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9')
            ++digits;
        else if ((c == u',' || c == u'.') && !separator)
            separator = true;
        else
            return std::nullopt;
    }
    if (digits == 0)
        return std::nullopt;
    bool ok = false;
    const double value = QString(text).replace(u',', u'.').toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

std::optional<double> readCurrency(const QString& text) {
    const std::optional<double> value = readNumber(text);
    if (!value)
        return std::nullopt;
    // Rounds to four decimals: 1.23456 becomes 12345.6, rounds to 12346 and gives 1.2346.
    return std::round(*value * 10000.0) / 10000.0;
}

std::optional<bool> readYesNo(const QString& raw) {
    const QString text = raw.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // Any prefix matches, so "v", "OU" and "t" read as true and "f" or "n" as false. No true word
    // shares a first letter with a false word.
    if (isLeadingPart(text, "Vrai") || isLeadingPart(text, "True") || isLeadingPart(text, "Oui") ||
        text == QLatin1String("1") || text == QLatin1String("-1"))
        return true;
    if (isLeadingPart(text, "Faux") || isLeadingPart(text, "False") || isLeadingPart(text, "Non") ||
        text == QLatin1String("0"))
        return false;
    return std::nullopt;
}

std::optional<QDate> readDate(const QString& raw) {
    const QString text = raw.trimmed();
    // "0" gives a present but invalid date (no date), unlike unreadable text, which gives nothing.
    if (text == QLatin1String("0"))
        return QDate();
    QDate date = isoDate(text);
    if (!date.isValid())
        date = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
    if (!date.isValid())
        date = QDate::fromString(text, QStringLiteral("d/M/yyyy"));
    if (!date.isValid())
        return std::nullopt;
    return isNoDate(date) ? QDate() : date;
}

QString yesNoText(bool value) {
    return value ? QStringLiteral("Vrai") : QStringLiteral("Faux");
}

bool storedYesNo(const QVariant& value) {
    // Non-text values count as true when nonzero, so both 1 and -1 read as true.
    if (value.isNull())
        return false;
    if (value.typeId() == QMetaType::QString)
        return readYesNo(value.toString()).value_or(false);
    return value.toLongLong() != 0;
}

bool isNoDate(const QDate& date) {
    return !date.isValid() || date == kNoDate;
}

QDate isoDate(QStringView text) {
    if (text.size() != 10 || text[4] != u'-' || text[7] != u'-')
        return QDate();
    const int year = digitsAt(text, 0, 4);
    const int month = digitsAt(text, 5, 2);
    const int day = digitsAt(text, 8, 2);
    if (year < 0 || month < 0 || day < 0)
        return QDate();
    // "2023-02-30" passes the digit checks but gives an invalid QDate.
    return QDate(year, month, day); // invalid when the day does not exist
}

QDate storedDate(const QVariant& value) {
    if (value.isNull())
        return QDate();
    QDate date;
    if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime) {
        date = value.toDate();
    } else {
        const QString text = value.toString().trimmed();
        // Taking the first ten characters also reads "2024-03-05T10:00:00" as 5 March 2024; other
        // forms fall back to readDate.
        date = isoDate(QStringView(text).left(10)); // also ISO with a time after it
        if (!date.isValid())
            date = readDate(text).value_or(QDate());
    }
    return isNoDate(date) ? QDate() : date;
}

QVariant dateForStorage(const QDate& date) {
    if (isNoDate(date))
        return QVariant(QMetaType(QMetaType::QString));
    return date.toString(Qt::ISODate);
}

QString dateText(const QDate& date) {
    return isNoDate(date) ? QString() : date.toString(QStringLiteral("dd/MM/yyyy"));
}

QString fileDateText(const QDate& date) {
    return date.toString(QStringLiteral("dd-MM-yyyy"));
}

QString cutToWidth(const QString& text, int width) {
    if (text.size() <= width) // never more code points than UTF-16 units
        return text;
    qsizetype end = 0;
    // Example: width 2 and "a😀b" (four units) keep 'a' and then the two-unit pair, and return
    // "a😀".
    for (int kept = 0; kept < width && end < text.size(); ++kept) {
        const bool pair =
            text[end].isHighSurrogate() && end + 1 < text.size() && text[end + 1].isLowSurrogate();
        end += pair ? 2 : 1;
    }
    return text.left(end);
}

int loanCount(const QString& text) {
    // toInt gives 0 for empty or non-numeric text, so nextLoanCount("") returns "00001".
    return text.trimmed().toInt();
}

QString loanCountText(int count) {
    return QStringLiteral("%1").arg(count, 5, 10, QLatin1Char('0'));
}

QString nextLoanCount(const QString& text) {
    return loanCountText(loanCount(text) + 1);
}

} // namespace Values
