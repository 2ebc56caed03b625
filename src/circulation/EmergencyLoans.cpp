/*
 * Reads the emergency loans file into a flat list of values, then checks each item/borrower pair
 * against the copies and borrowers without writing anything. check prepares its two item
 * statements once and reuses them for every pair through copiesOf, which follows the desks' rules
 * for codes and "I" labels. Borrowers are looked up by number after the same keyboard repair as at
 * the desk.
 */
#include "circulation/EmergencyLoans.h"

#include "catalogue/Codes.h"
#include "circulation/DeskSupport.h"
#include "core/TextFile.h"
#include "db/BorrowerStore.h"
#include "db/ItemStore.h"
#include "db/Statement.h"

namespace {
// The copies a scanned item code names, by the desks' own rules for codes and labels.
QList<Item> copiesOf(Statement& byNumber, Statement& byCode, const QString& written) {
    const QString code = DeskSupport::itemCode(written);
    // The inventory found is parsed back as a positive number and its copy fetched by NumLivre.
    // When that text is not a positive number, the list stays empty.
    if (DeskSupport::startsWith(code, 'I')) {
        const std::optional<QString> inventory =
            DeskSupport::inventoryOfLabel(byNumber, byCode, code.mid(1));
        const std::optional<qint64> n = inventory ? DeskSupport::number(*inventory) : std::nullopt;
        return n ? DeskSupport::items(byNumber, {*n}) : QList<Item>();
    }
    QList<Item> copies = DeskSupport::items(byCode, {code});
    // A code of one to four characters that matches nothing is retried in the form
    // Codes::internalNumber gives it.
    if (copies.isEmpty() && !code.isEmpty() && code.size() < 5)
        copies = DeskSupport::items(byCode, {Codes::internalNumber(code)});
    return copies;
}
} // namespace

namespace EmergencyLoans {

std::optional<QStringList> read(const QString& path, QString* error) {
    bool ok = false;
    const QStringList lines = TextFile::readLines(path, &ok);
    if (!ok) {
        if (error)
            *error = QStringLiteral("Impossible de lire le fichier %1.").arg(path);
        return std::nullopt;
    }
    QStringList values;
    bool header = true;
    for (const QString& line : lines) {
        if (header) {
            // The line holding "****" is skipped as well. When no line holds it, every line counts
            // as header and the list returned is empty.
            header = !line.contains(QLatin1String("****"));
            continue;
        }
        QString value = line.trimmed();
        // Example: "  12345;; " → "12345;;" → "12345". Trailing ";" and "," are removed in any
        // mix, then the text is trimmed again.
        while (value.endsWith(QLatin1Char(';')) || value.endsWith(QLatin1Char(',')))
            value.chop(1);
        value = value.trimmed();
        // A blank line (or a spreadsheet's empty row) would shift every later pair by one.
        if (!value.isEmpty())
            values << value;
    }
    return values;
}

QList<Proposal> check(Database& db, const QStringList& values) {
    const QString select = Item::fields().selectSql();
    Statement byNumber(db, select + QStringLiteral(" WHERE NumLivre = ?"));
    Statement byCode(db, select + QStringLiteral(" WHERE Isbn13 = ? ORDER BY NumLivre"));
    QList<Proposal> proposals;
    // Values are taken two at a time: the item, then the borrower. An odd last value gets an empty
    // borrower from value(at + 1).
    for (int at = 0; at < values.size(); ++at) {
        Proposal p;
        p.item = values.at(at);
        p.borrower = values.value(at + 1);
        ++at;
        const QList<Item> copies = copiesOf(byNumber, byCode, p.item);
        if (!copies.isEmpty())
            p.title = copies.last().Titre;
        for (const Item& copy : copies)
            if (Codes::trim(copy.EmpNom).isEmpty() && copy.Empruntable)
                ++p.freeCopies;
        QString number = Codes::deskRepair(p.borrower);
        // An "E" prefix in either case is dropped after the repair: "e0042" → 42. A borrower that
        // is not a number is not looked up, so its name stays empty.
        if (number.startsWith(QLatin1Char('E'), Qt::CaseInsensitive))
            number.remove(0, 1);
        bool ok = false;
        const qint64 n = number.toLongLong(&ok);
        if (const std::optional<Borrower> b = ok ? BorrowerStore::find(db, n) : std::nullopt)
            p.borrowerName = (b->EmpNom + QLatin1Char(' ') + b->EmpPrenom).trimmed();
        proposals << p;
    }
    return proposals;
}

} // namespace EmergencyLoans
