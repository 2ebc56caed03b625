#include "circulation/EmergencyLoans.h"

#include "catalogue/Codes.h"
#include "core/TextFile.h"
#include "db/BorrowerStore.h"
#include "db/ItemStore.h"

namespace {
// The copies a scanned item code names, by the desk's rules for codes.
QList<Item> copiesOf(Database& db, const QString& written) {
    QString code = Codes::deskRepair(Codes::trim(written));
    if (code.startsWith(QLatin1Char('I'), Qt::CaseInsensitive)) {
        bool ok = false;
        const qint64 number = code.mid(1).toLongLong(&ok);
        const std::optional<Item> copy = ok ? ItemStore::find(db, number) : std::nullopt;
        return copy ? QList<Item>{*copy} : QList<Item>();
    }
    if (!code.startsWith(QLatin1String("B0"), Qt::CaseInsensitive))
        code = Codes::digitFilter(code);
    if (code.size() == 10)
        code = Codes::isbn10To13(code).value_or(code);
    else if (code.size() == 12)
        code.prepend(QLatin1Char('0'));
    else if (code.size() == 6 && code.startsWith(QLatin1Char('0')))
        code.remove(0, 1);
    QList<Item> copies = ItemStore::findByCode(db, code);
    if (copies.isEmpty() && !code.isEmpty() && code.size() < 5)
        copies = ItemStore::findByCode(db, Codes::internalNumber(code));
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
            header = !line.contains(QLatin1String("****"));
            continue;
        }
        QString value = line.trimmed();
        while (value.endsWith(QLatin1Char(';')) || value.endsWith(QLatin1Char(',')))
            value.chop(1);
        values << value.trimmed();
    }
    return values;
}

QList<Proposal> check(Database& db, const QStringList& values) {
    QList<Proposal> proposals;
    for (int at = 0; at < values.size(); ++at) {
        if (values.at(at).isEmpty())
            continue; // the desk skips empty lines between pairs
        Proposal p;
        p.item = values.at(at);
        p.borrower = values.value(at + 1);
        ++at;
        const QList<Item> copies = copiesOf(db, p.item);
        if (!copies.isEmpty())
            p.title = copies.last().Titre;
        for (const Item& copy : copies)
            if (Codes::trim(copy.EmpNom).isEmpty() && copy.Empruntable)
                ++p.freeCopies;
        QString number = Codes::deskRepair(p.borrower);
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
