#include "journal/JournalReplay.h"

#include "catalogue/Codes.h"
#include "circulation/DeskSupport.h"
#include "circulation/LoanDesk.h"
#include "core/AppPaths.h"
#include "core/Journal.h"
#include "core/Library.h"
#include "core/TextFile.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "db/Values.h"

#include <QRegularExpression>

namespace {
// The date a line was written; a field that is not a date counts as 30/12/1899.
QDate lineDate(const QString& field) {
    return Values::readDate(field.trimmed()).value_or(QDate(1899, 12, 30));
}

// The item code of a line: the third field up to " [", trimmed.
QString codeOf(const QString& field) {
    const qsizetype bracket = field.indexOf(QLatin1String(" ["));
    return (bracket < 0 ? field : field.left(bracket)).trimmed();
}

// The copy number between " [" and "]" of a return's code field.
std::optional<qint64> copyOf(const QString& field) {
    static const QRegularExpression number(QStringLiteral(" \\[(\\d+)\\]"));
    const QRegularExpressionMatch m = number.match(field);
    return m.hasMatch() ? std::optional<qint64>(m.captured(1).toLongLong()) : std::nullopt;
}

// A loan by inventory number carries " *N*" in its first name.
std::optional<qint64> inventoryOf(const QString& firstName) {
    static const QRegularExpression mark(QStringLiteral("\\*(\\d+)\\*"));
    const QRegularExpressionMatch m = mark.match(firstName);
    return m.hasMatch() ? std::optional<qint64>(m.captured(1).toLongLong()) : std::nullopt;
}

// A periodical's issue: the title field between its last "-" and " []".
QString issueOf(const QString& title) {
    QString text = title;
    if (text.endsWith(QLatin1String(" []")))
        text.chop(3);
    const qsizetype dash = text.lastIndexOf(QLatin1Char('-'));
    return dash < 0 ? QString() : text.mid(dash + 1).trimmed();
}

} // namespace

QString JournalReplay::defaultJournal() const {
    return m_library.paths().path(AppPaths::Journal);
}

std::optional<QDate> JournalReplay::readDate(const QString& typed) {
    QString text = typed.trimmed();
    if (text.size() != 10)
        return std::nullopt;
    text[2] = QLatin1Char('/');
    text[5] = QLatin1Char('/');
    const QDate date = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

Outcome JournalReplay::run(const QString& journal, const QDate& from, const QDate& to, bool dryRun,
                           const Log& log) {
    bool ok = false;
    QStringList lines = TextFile::readLines(journal, &ok);
    if (!ok)
        return Outcome::failure(QStringLiteral("Le journal ne peut pas être lu."), journal);
    if (!lines.isEmpty())
        lines.removeFirst(); // the heading

    Database& db = m_library.db();
    const QString select = Item::fields().selectSql();
    Statement byCode(db, select + QStringLiteral(" WHERE Isbn13 = ? ORDER BY NumLivre"));
    Statement byCodeAndIssue(
        db, select + QStringLiteral(" WHERE Isbn13 = ? AND Isbn10 = ? ORDER BY NumLivre"));
    Statement byNumber(db, select + QStringLiteral(" WHERE NumLivre = ?"));
    Statement giveBack(db, QStringLiteral("UPDATE Table1 SET DateEmprunt = NULL, DateRetour = "
                                          "NULL, EmpNom = '', EmpPrenom = '', EmpClasse = '', "
                                          "NumEmprunteur = 0 WHERE NumLivre = ?"));
    Statement lend(db, QStringLiteral("UPDATE Table1 SET EmpNom = ?, EmpPrenom = ?, EmpClasse = ?, "
                                      "NumEmprunteur = ?, DateEmprunt = ?, DateRetour = ?, "
                                      "Photo_rangement = '', NbreFoisEmprunte = ? "
                                      "WHERE NumLivre = ?"));
    const int loanDays = LoanDesk::loanDays(m_library.settings().loanDuration);

    Transaction transaction(db);
    for (const QString& line : std::as_const(lines)) {
        const QStringList f = Journal::split(line);
        const QDate date = lineDate(f[1]);
        if (date > to) {
            log(QStringLiteral("Fin"));
            continue;
        }
        if (date < from)
            continue;
        log(f[0] + QLatin1Char(' ') + f[1] + QLatin1Char(' ') + f[2]);
        const bool isReturn = f[0] == QLatin1String("Retour");
        if (!isReturn && f[0] != QLatin1String("Sortie"))
            continue; // other kinds are only logged
        const std::optional<qint64> borrower = DeskSupport::number(f[8]);
        if (!borrower || *borrower <= 0) {
            log(QStringLiteral("Ligne non rejouée : numéro d'emprunteur illisible (%1)")
                    .arg(f[8].trimmed()));
            continue;
        }
        const QString code = codeOf(f[2]);

        // The copies the line names: by number for a loan by inventory number or a return
        // that gives it, by code and issue for a periodical, else by code.
        std::optional<qint64> copyNumber = isReturn ? copyOf(f[2]) : std::nullopt;
        if (!isReturn && code.isEmpty()) {
            copyNumber = inventoryOf(f[6]);
            if (!copyNumber) {
                log(QString::fromUtf8("Ligne non rejouée : ni code ni numéro d'inventaire"));
                continue;
            }
        }
        QList<Item> copies;
        if (copyNumber)
            copies = DeskSupport::items(byNumber, {*copyNumber});
        else if (!isReturn && DeskSupport::isPeriodical(code))
            // The title field read whole: a long title must not cut its issue off.
            copies = DeskSupport::items(byCodeAndIssue, {code, issueOf(line.section(';', 3, 3))});
        else
            copies = DeskSupport::items(byCode, {code});
        QList<Item> held;
        for (const Item& copy : std::as_const(copies))
            if (copy.NumEmprunteur == *borrower)
                held << copy;

        if (isReturn) {
            if (held.size() != 1)
                continue; // only a single copy of that borrower is given back
            log(QStringLiteral("%1 %2 %3").arg(held.size()).arg(code).arg(*borrower));
            giveBack.run({held.first().NumLivre});
            continue;
        }
        if (!held.isEmpty()) {
            log(QStringLiteral("Ce livre est déjà enregistré ") + code);
            continue;
        }
        const Item* free = nullptr;
        for (const Item& copy : std::as_const(copies))
            if (!free && DeskSupport::isBlank(copy.EmpNom) && copy.Empruntable)
                free = &copy;
        if (!free) {
            log(QStringLiteral("pas de livre disponible à emprunter"));
            continue;
        }
        const QString timesLent = DeskSupport::nextLoanCount(free->NbreFoisEmprunte);
        const QDate due = date.addDays(loanDays);
        // The tenth field is never read from a line: the genre logged is the copy's.
        log(QStringList{Values::dateText(date), free->Titre, free->Auteur, f[5], f[7], f[8],
                        free->Genre, Values::dateText(due)}
                .join(QLatin1Char(' ')));
        lend.run(
            {Schema::cut(QStringLiteral("Table1"), QStringLiteral("EmpNom"), f[5].trimmed()),
             Schema::cut(QStringLiteral("Table1"), QStringLiteral("EmpPrenom"), f[6].trimmed()),
             Schema::cut(QStringLiteral("Table1"), QStringLiteral("EmpClasse"), f[7].trimmed()),
             *borrower, date, due, timesLent, free->NumLivre});
        log(QStringLiteral("Livre enregistré ") + code);
    }
    if (!dryRun)
        transaction.commit();
    return Outcome::ok();
}
