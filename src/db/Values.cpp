#include "db/Values.h"

namespace {
const QDate kNoDate(1899, 12, 30);

bool isLeadingPart(const QString& text, const char* word) {
    return QString::fromLatin1(word).startsWith(text, Qt::CaseInsensitive);
}
} // namespace

namespace Values {

QString yesNoText(bool value) {
    return value ? QStringLiteral("Vrai") : QStringLiteral("Faux");
}

std::optional<bool> parseYesNo(const QString& raw) {
    const QString text = raw.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    if (isLeadingPart(text, "Vrai") || isLeadingPart(text, "True") || text == QLatin1String("1") ||
        text == QLatin1String("-1"))
        return true;
    if (isLeadingPart(text, "Faux") || isLeadingPart(text, "False") || text == QLatin1String("0"))
        return false;
    return std::nullopt;
}

bool readYesNo(const QVariant& value) {
    if (value.isNull())
        return false;
    if (value.typeId() == QMetaType::QString)
        return parseYesNo(value.toString()).value_or(false);
    return value.toLongLong() != 0;
}

bool isNoDate(const QDate& date) {
    return !date.isValid() || date == kNoDate;
}

QDate readDate(const QVariant& value) {
    if (value.isNull())
        return QDate();
    QDate date;
    if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime) {
        date = value.toDate();
    } else {
        const QString text = value.toString().trimmed();
        if (text.isEmpty() || text == QLatin1String("0"))
            return QDate();
        date = QDate::fromString(text.left(10), Qt::ISODate);
        if (!date.isValid())
            date = parseDateText(text);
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

QDate parseDateText(const QString& text) {
    const QString t = text.trimmed();
    QDate date = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    if (!date.isValid())
        date = QDate::fromString(t, QStringLiteral("d/M/yyyy"));
    return date;
}

QString fileDateText(const QDate& date) {
    return date.toString(QStringLiteral("dd-MM-yyyy"));
}

int loanCount(const QString& text) {
    return text.trimmed().toInt();
}

QString loanCountText(int count) {
    return QStringLiteral("%1").arg(count, 5, 10, QLatin1Char('0'));
}

QString nextLoanCount(const QString& text) {
    return loanCountText(loanCount(text) + 1);
}

} // namespace Values
