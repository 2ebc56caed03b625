#pragma once

#include "catalogue/Codes.h"
#include "core/PictureFiles.h"

#include "db/Borrower.h"
#include "db/Item.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <optional>

class AppPaths;
class Statement;

// What the loan and return desks share: how scanned texts are read, the pictures they show and
// the reading of their prepared statements.
namespace DeskSupport {

using Picture = ::Picture;

using Codes::isSwitchCard;
// Prefixes ("E", "I") in any case.
bool startsWith(const QString& text, char letter);
bool isPeriodical(const QString& code);
// A number typed or scanned (an inventory or a borrower number); nothing when it is not one.
// No copy or borrower is numbered 0 (free copies hold the borrower number 0).
std::optional<qint64> number(const QString& text);
bool isBlank(const QString& text);
// A scanned item code as the desks search it: the keyboard row repaired, a "0" in front of a
// 6-character code dropped, a 12-character UPC given its "0", an ISBN-10 made ISBN-13.
QString itemCode(const QString& scanned);
// A copy's loan count after one more loan: five digits ("00001"); unreadable counts as 0.
QString nextLoanCount(const QString& stored);
// `text` as the start of a LIKE pattern: its own wildcards are letters.
QString startsLike(const QString& text);

// A periodical's issue as `Isbn10` holds it: the scanned form ("0", five digits, a check
// digit) loses its first and last characters, then "*" + five digits + "*". `scanned` tells
// the caller the issue came from its own barcode. Empty stays empty.
QString issueCode(const QString& typed, bool* scanned = nullptr);

using PictureFiles::cover;
using PictureFiles::photo;

// An inventory label ("I" + number) as both desks check it: the copy of that number, else a
// copy whose code is the number, else one whose code is the whole label. The number to keep in
// "N° Inventaire" (the copy's own number in the last case); nothing when no copy answers.
// `byNumber` selects by NumLivre, `byCode` by Isbn13 in table order.
std::optional<QString> inventoryOfLabel(Statement& byNumber, Statement& byCode,
                                        const QString& number);

// Every row of `statement` run with `values`.
QList<Item> items(Statement& statement, const QVariantList& values);
std::optional<Borrower> firstBorrower(Statement& statement, const QVariantList& values);

} // namespace DeskSupport
