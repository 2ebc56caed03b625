/*
 * Reads and writes the Emprunteurs table for the borrowers panel through the Borrower field table,
 * so column names, kinds and widths come from one list. add checks the typed entry and inserts one
 * row through TableWriter, rows builds an ordered SELECT, setValue converts and updates a single
 * column, and remove deletes a borrower only when Table1 holds no row for them. Number columns
 * pass through wholeNumber both when adding and when editing.
 */
#include "borrowers/BorrowerRecords.h"

#include "db/Database.h"
#include "db/Statement.h"
#include "db/TableWriter.h"

namespace {
const FieldTable<Borrower>& table() {
    return Borrower::fields();
}

// Any kind other than Text or Memo counts as a number here, AutoNumber included: width() reports 0
// for these and setValue parses their text.
bool isNumberColumn(const Schema::Column& column) {
    return column.kind != Schema::Kind::Text && column.kind != Schema::Kind::Memo;
}

// A whole number as typed: blanks and leading zeros allowed, nothing else.
std::optional<qint64> wholeNumber(const QString& text) {
    // Blank text counts as 0, so an empty fee box stores 0. The accepted range is 0 to 2147483647:
    // "015" gives 15, while "-3", "3000000000" or "12a" give nothing.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (!ok || n < 0 || n > 2147483647)
        return std::nullopt;
    return n;
}
} // namespace

QStringList BorrowerRecords::columns() {
    QStringList names;
    for (const auto& field : table().fields())
        names << QString::fromUtf8(field.column.name);
    return names;
}

int BorrowerRecords::width(const QString& column) {
    const Schema::Column& c = table().find(column).column;
    return isNumberColumn(c) ? 0 : c.width;
}

// An empty surname returns nothing and leaves `error` untouched, so the caller can tell a silent
// refusal from a bad fee.
std::optional<qint64> BorrowerRecords::add(const Entry& entry, QString* error) {
    const QString surname = entry.surname.trimmed().toUpper();
    if (surname.isEmpty())
        return std::nullopt;
    const std::optional<qint64> fee = wholeNumber(entry.fee);
    if (!fee) {
        if (error)
            *error = QStringLiteral("La cotisation doit être un nombre entier : « %1 » n'en est "
                                    "pas un. Rien n'est enregistré.")
                         .arg(entry.fee.trimmed());
        return std::nullopt;
    }
    // The names and the values passed to insert pair up by position: address goes to NumRNE, town
    // to NumINE_EAN13, country to RNE, year to Niveau and the fee to NbrEmpruntsMax.
    TableWriter writer(m_db, table().name(),
                       {QStringLiteral("EmpNom"), QStringLiteral("EmpPrenom"),
                        QStringLiteral("Classe"), QStringLiteral("Etablissement"),
                        QStringLiteral("Mail"), QStringLiteral("NumRNE"),
                        QStringLiteral("NumINE_EAN13"), QStringLiteral("RNE"),
                        QStringLiteral("Niveau"), QStringLiteral("NbrEmpruntsMax")});
    return writer.insert({surname, entry.firstName.trimmed(), entry.classe.trimmed(),
                          entry.school.trimmed(), entry.mail.trimmed(), entry.address.trimmed(),
                          entry.town.trimmed(), entry.country.trimmed(), entry.year.trimmed(),
                          *fee});
}

QList<Borrower> BorrowerRecords::rows(const QString& column, bool descending) const {
    // NumEmprunteur is the default order, and the second key when a column is given, so rows with
    // equal values keep a fixed order. For example, "EmpNom" with descending gives ORDER BY the
    // quoted EmpNom DESC, NumEmprunteur.
    QString order = QStringLiteral("ORDER BY NumEmprunteur");
    if (!column.isEmpty()) {
        // The column comes from the table's own list, never from the caller's text.
        const QString name = QString::fromUtf8(table().find(column).column.name);
        order = QStringLiteral("ORDER BY %1 %2, NumEmprunteur")
                    .arg(FieldTable<Borrower>::quoted(name.toUtf8().constData()),
                         descending ? QStringLiteral("DESC") : QStringLiteral("ASC"));
    }
    Statement select(m_db, table().selectSql(order));
    QList<Borrower> found;
    while (select.next())
        found.append(table().read(select));
    return found;
}

// Text columns take the text as typed, and number columns take its parsed value, so a blank number
// is written as 0. The update is keyed by NumEmprunteur, and the AutoNumber column itself is
// refused.
Outcome BorrowerRecords::setValue(qint64 number, const QString& column, const QString& text) {
    const Schema::Column& c = table().find(column).column;
    if (c.kind == Schema::Kind::AutoNumber)
        return Outcome::failure(QStringLiteral("Le numéro d'un emprunteur ne se change pas."));
    QVariant value = text;
    if (isNumberColumn(c)) {
        const std::optional<qint64> n = wholeNumber(text);
        if (!n)
            return Outcome::failure(
                QStringLiteral("%1 doit être un nombre entier : « %2 » n'en est pas un.")
                    .arg(QString::fromUtf8(c.name), text.trimmed()));
        value = *n;
    }
    TableWriter(m_db, table().name(), {QString::fromUtf8(c.name)}, QStringLiteral("NumEmprunteur"))
        .update({value}, number);
    return Outcome::ok();
}

Outcome BorrowerRecords::remove(qint64 number) {
    // Any row of Table1 carrying this number counts as a loan held, so one row is enough to refuse
    // the deletion.
    Statement holds(m_db, QStringLiteral("SELECT 1 FROM Table1 WHERE NumEmprunteur = ? LIMIT 1"));
    holds.bind({number});
    if (holds.next())
        return Outcome::failure(QStringLiteral("Cet emprunteur a un livre en prêt : il ne peut "
                                               "pas être supprimé avant de l'avoir rendu."));
    Statement(m_db, QStringLiteral("DELETE FROM Emprunteurs WHERE NumEmprunteur = ?"))
        .run({number});
    return Outcome::ok();
}
