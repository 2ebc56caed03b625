/*
 * Turns what a scanner or keyboard typed into the codes and numbers the desks search by, and reads
 * rows out of prepared statements run with bound values. Each code is trimmed and repaired by
 * Codes before any length rule applies. inventoryOfLabel builds on number and items and uses two
 * statements that the caller prepares once and reuses.
 */
#include "circulation/DeskSupport.h"

#include "catalogue/Codes.h"
#include "core/AppPaths.h"
#include "db/Statement.h"

#include <QDate>
#include <QFileInfo>

namespace DeskSupport {

bool startsWith(const QString& text, char letter) {
    return text.startsWith(QLatin1Char(letter), Qt::CaseInsensitive);
}

bool isPeriodical(const QString& code) {
    return Codes::isPressCode(code);
}

QString itemCode(const QString& scanned) {
    QString code = Codes::deskRepair(Codes::trim(scanned));
    // Length decides the form. A 6-character code led by "0" loses it ("012345" → "12345"). A
    // 12-character code gains a leading "0". A 10-character code not starting with "B0" becomes
    // ISBN-13 when the conversion succeeds, and is kept as it is when it fails.
    if (code.size() == 6 && code.startsWith(QLatin1Char('0')))
        code.remove(0, 1);
    else if (code.size() == 12)
        code.prepend(QLatin1Char('0'));
    else if (code.size() == 10 && !code.startsWith(QLatin1String("B0"), Qt::CaseInsensitive))
        code = Codes::isbn10To13(code).value_or(code);
    return code;
}

QString nextLoanCount(const QString& stored) {
    bool ok = false;
    const int loans = stored.trimmed().toInt(&ok);
    // Example: "00041" → 41 + 1 → "00042". A count like "abc" reads as 0 and gives "00001".
    // rightJustified pads to five digits and right(5) keeps five characters.
    return QString::number((ok ? loans : 0) + 1).rightJustified(5, QLatin1Char('0')).right(5);
}

std::optional<qint64> number(const QString& text) {
    bool ok = false;
    const qint64 n = Codes::trim(text).toLongLong(&ok);
    // Zero, negative numbers and text with letters ("12a") all give nothing.
    return ok && n > 0 ? std::optional<qint64>(n) : std::nullopt;
}

bool isBlank(const QString& text) {
    return Codes::trim(text).isEmpty();
}

QString startsLike(const QString& text) {
    QString pattern = text;
    // The backslash is doubled first, so the backslashes added before "%" and "_" are not doubled
    // again. Example: "50%_" → "50\%\_%".
    pattern.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('%'), QLatin1String("\\%"))
        .replace(QLatin1Char('_'), QLatin1String("\\_"));
    return pattern + QLatin1Char('%');
}

QString issueCode(const QString& typed, bool* scanned) {
    QString issue = Codes::deskRepair(typed);
    const bool fromBarcode = issue.startsWith(QLatin1Char('0'));
    // A barcode issue such as "0123457" (a "0", five digits, a check digit) keeps "12345". A lone
    // "0" leaves an empty issue.
    if (fromBarcode)
        issue = issue.mid(1, issue.size() - 2);
    if (scanned)
        *scanned = fromBarcode;
    // Short typed issues are padded on the left before code39Text wraps them: "42" → "00042". A
    // text that already starts with "*" is taken as already stored.
    if (!issue.isEmpty() && !issue.startsWith(QLatin1Char('*')))
        issue = Codes::code39Text(issue.rightJustified(5, QLatin1Char('0')));
    return issue;
}

std::optional<QString> inventoryOfLabel(Statement& byNumber, Statement& byCode,
                                        const QString& label) {
    const QString typed = Codes::trim(label);
    const std::optional<qint64> n = number(typed);
    // The tries run in order. A copy with that number, or a copy coded with the label, keeps the
    // label as given. Only a copy coded "I" + label replaces the label with that copy's own
    // NumLivre, the first one byCode returns.
    if (n && !items(byNumber, {*n}).isEmpty())
        return label;
    if (!items(byCode, {typed}).isEmpty())
        return label;
    const QList<Item> labelled = items(byCode, {QLatin1Char('I') + typed});
    if (labelled.isEmpty())
        return std::nullopt;
    return QString::number(labelled.first().NumLivre);
}

QList<Item> items(Statement& statement, const QVariantList& values) {
    statement.bind(values);
    QList<Item> found;
    while (statement.next())
        found << Item::fields().read(statement);
    return found;
}

std::optional<Borrower> firstBorrower(Statement& statement, const QVariantList& values) {
    statement.bind(values);
    std::optional<Borrower> found;
    if (statement.next())
        found = Borrower::fields().read(statement);
    // Only the first row is read, so the statement is reset rather than stepped to its end; it can
    // then be bound again for the next lookup.
    statement.reset();
    return found;
}

} // namespace DeskSupport
