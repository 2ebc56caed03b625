#include "journal/JournalReplay.h"

#include "catalogue/Codes.h"
#include "circulation/DeskSupport.h"
#include "circulation/LoanDesk.h"
#include "core/AppPaths.h"
#include "core/Journal.h"
#include "core/Library.h"
#include "core/TextFile.h"
#include "db/Database.h"
#include "db/JournalQueue.h"
#include "db/LoanStore.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "db/Values.h"

#include <QRegularExpression>

namespace {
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
    // Lines still waiting for the journal go in first, so that they are replayed too.
    if (const Outcome flushed = JournalQueue(m_library.db(), defaultJournal()).flush(); !flushed)
        return flushed;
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
    // The replay writes no journal line: its loans and returns are already there.
    LoanStore loans(db, defaultJournal());
    const int loanDays = LoanDesk::loanDays(m_library.settings().loanDuration);

    Transaction transaction(db);
    for (const QString& line : std::as_const(lines)) {
        const QStringList f = Journal::split(line);
        // Read as the period is typed: a line dated otherwise cannot be placed in it.
        const std::optional<QDate> dated = readDate(f[1]);
        if (!dated) {
            // A line cut short (a spreadsheet's leftover) names itself: its date field is empty.
            log(f[1].trimmed().isEmpty()
                    ? QString::fromUtf8("Ligne non rejouée : ligne incomplète (%1)")
                          .arg(line.trimmed().left(60))
                    : QString::fromUtf8("Ligne non rejouée : date illisible (%1)")
                          .arg(f[1].trimmed()));
            continue;
        }
        const QDate date = *dated;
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
            loans.giveBack(held.first().NumLivre, *borrower);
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
        LoanStore::Loan loan;
        loan.copy = free->NumLivre;
        loan.borrower = *borrower;
        loan.surname = f[5].trimmed();
        loan.firstName = f[6].trimmed();
        loan.classe = f[7].trimmed();
        loan.lent = date;
        loan.due = due;
        loan.timesLent = timesLent;
        if (loans.lend(loan) == LoanStore::Lent::UnknownBorrower) {
            // Nobody would hold the copy: it would stay out for ever.
            log(QString::fromUtf8("Ligne non rejouée : emprunteur %1 inconnu").arg(*borrower));
            continue;
        }
        log(QStringLiteral("Livre enregistré ") + code);
    }
    if (!dryRun)
        transaction.commit();
    return Outcome::ok();
}
