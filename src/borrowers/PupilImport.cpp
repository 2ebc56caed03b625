/*
 * Turns a pupil file into a Plan measured against the Emprunteurs table, then writes that plan in
 * one transaction. plan() loads every stored borrower under a name key and sorts the file's lines
 * into added, moved, unchanged, homonyms, kept, removed and ignored lists. Only Update mode
 * matches lines to borrowers; the other modes add every line, and Restart also removes every
 * stored borrower. apply() then writes the lists: clearing marks, changing classes, deleting
 * leavers and inserting newcomers. The Plan's text methods only describe the lists, so plan() must
 * run before apply() and before any of them.
 */
#include "borrowers/PupilImport.h"

#include "core/TextUtils.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Statement.h"
#include "db/Transaction.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace {
// Shown as the reason for a new pupil without a class, and stored as the reason on a borrower
// whose class is kept.
const QString EmptyClass = QStringLiteral("classe vide dans le fichier");

// Ignored entries come from several passes (repeated lines, unnamed lines, homonyms), so this puts
// them back in file order. Being stable, it keeps entries of the same line in the order they were
// added.
void sortIgnored(QList<PupilImport::Ignored>& ignored) {
    std::stable_sort(ignored.begin(), ignored.end(),
                     [](const PupilImport::Ignored& a, const PupilImport::Ignored& b) {
                         return a.pupil.line < b.pupil.line;
                     });
}

// One row of Emprunteurs as read before the import; mark holds its NumINE value.
struct Stored {
    qint64 number = 0;
    QString surname, firstName, classe, mark;
};
} // namespace

// Each half is trimmed and cut before searchKey, so "Dupont" and "Jean" give searchKey("Dupont") +
// "|" + searchKey("Jean"). The "|" keeps the pair ("AB", "C") apart from ("A", "BC").
QString PupilImport::key(const QString& surname, const QString& firstName) {
    // Stored names are cut to 20 characters: a longer one in the file meets its stored cut.
    return TextUtils::searchKey(surname.trimmed().left(20)) + QLatin1Char('|') +
           TextUtils::searchKey(firstName.trimmed().left(20));
}

QString PupilImport::Plan::summary() const {
    return QStringLiteral("nouveaux %1 ; changent de classe %2 ; inchangés %3 ; supprimés %4 ; "
                          "absents gardés %5 ; homonymes %6 ; lignes ignorées %7")
        .arg(added.size())
        .arg(moved.size())
        .arg(unchanged.size())
        .arg(removed.size())
        .arg(kept.size())
        .arg(homonyms.size())
        .arg(ignored.size());
}

// Only an update can raise the warning. With 40 stored borrowers, 11 removals give 44 > 40 and
// warn, while 10 give 40, which is not above 40.
bool PupilImport::Plan::massRemoval() const {
    return mode == Mode::Update && removed.size() * 4 > stored;
}

QString PupilImport::Plan::massRemovalWarning() const {
    return QStringLiteral("Attention : cet import supprime %1 emprunteurs sur %2, plus du quart. "
                          "Le fichier ne contient peut-être qu'une partie des élèves (une seule "
                          "classe, un export partiel).")
        .arg(removed.size())
        .arg(stored);
}

// The kept count adds the unchanged, the absent kept and the homonyms, all of which stay in the
// table.
QString PupilImport::Plan::doneMessage() const {
    return QStringLiteral("%1\nnouveaux %2 ; changent de classe %3 ; supprimés %4 ; gardés %5")
        .arg(textFile ? QStringLiteral("Import des emprunteurs terminé.")
                      : QStringLiteral("Import des élèves terminé."))
        .arg(added.size())
        .arg(moved.size())
        .arg(removed.size())
        .arg(unchanged.size() + kept.size() + homonyms.size());
}

// Empty in Update mode; otherwise it gives the file's columns and its count of named lines.
QString PupilImport::Plan::heading() const {
    if (mode == Mode::Update)
        return QString();
    return QStringLiteral("Colonnes : %1\nNombre d'élèves : %2")
        .arg(columns.join(QLatin1Char(';')))
        .arg(lines);
}

// Unchanged borrowers are listed only when they carry a reason, which in practice means a class
// kept because the file left it empty.
QStringList PupilImport::Plan::details() const {
    QStringList lines;
    const auto why = [](const QString& text) {
        return text.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(text);
    };
    for (const PupilFile::Pupil& p : added)
        lines << QStringLiteral("nouveau : %1 %2 %3%4")
                     .arg(p.surname, p.firstName, p.classe,
                          why(p.classe.isEmpty() ? EmptyClass : QString()));
    const auto list = [&](const QString& what, const QList<Borrower>& borrowers, bool arrow) {
        for (const Borrower& b : borrowers)
            lines << QStringLiteral("%1 : n° %2 %3 %4 %5%6%7")
                         .arg(what)
                         .arg(b.number)
                         .arg(b.surname, b.firstName, b.oldClass,
                              arrow ? QStringLiteral(" -> ") + b.newClass : QString(), why(b.why));
    };
    list(QStringLiteral("change de classe"), moved, true);
    QList<Borrower> keptClass;
    for (const Borrower& b : unchanged)
        if (!b.why.isEmpty())
            keptClass << b;
    list(QStringLiteral("classe gardée"), keptClass, false);
    list(QStringLiteral("supprimé"), removed, false);
    list(QStringLiteral("absent gardé"), kept, false);
    list(QStringLiteral("homonyme à vérifier"), homonyms, false);
    for (const Ignored& i : ignored)
        lines << QStringLiteral("ligne %1 ignorée : %2 %3 %4 (%5)")
                     .arg(i.pupil.line)
                     .arg(i.pupil.surname, i.pupil.firstName, i.pupil.classe, i.why);
    return lines;
}

// Numbering can restart only when the table holds at most two borrowers and no row of Table1
// points to a borrower.
bool PupilImport::canRestart() const {
    return m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM Emprunteurs")).toLongLong() <= 2 &&
           m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM Table1 WHERE NumEmprunteur <> 0"))
                   .toLongLong() == 0;
}

PupilImport::Plan PupilImport::plan(Mode mode, const PupilFile::Read& file) const {
    Plan plan;
    plan.mode = mode;
    plan.columns = file.columns;
    plan.lines = int(file.pupils.size());

    // The table as it is before the import.
    QList<Stored> stored;
    // Several indices under one key mean stored homonyms.
    QHash<QString, QList<int>> byKey;
    Statement all(m_db, QStringLiteral("SELECT NumEmprunteur, EmpNom, EmpPrenom, Classe, NumINE "
                                       "FROM Emprunteurs ORDER BY NumEmprunteur"));
    while (all.next()) {
        // The index is taken before the append, so it is the position the new row gets in stored.
        byKey[key(all.text(1), all.text(2))] << int(stored.size());
        stored << Stored{all.integer(0), all.text(1), all.text(2), all.text(3), all.text(4)};
    }
    plan.stored = int(stored.size());
    const auto borrower = [&](const Stored& s, const QString& newClass) {
        return Borrower{s.number, s.surname, s.firstName, s.classe, newClass, {}};
    };

    // In an update, a line repeated as it stands, every value alike (an export glitch), counts
    // once; the same name on lines that differ otherwise is two pupils, or one to check. The
    // other modes add every line.
    QList<PupilFile::Pupil> pupils;
    // Counts the kept lines of each name. Two lines with the same name but different values make
    // that name a homonym, even with one stored borrower.
    QHash<QString, int> lines;
    // Lines are compared on all their cleaned values, so only a line repeated value for value is
    // dropped.
    QSet<QStringList> seen;
    for (const PupilFile::Pupil& p : file.pupils) {
        if (mode == Mode::Update && seen.contains(p.values)) {
            plan.ignored << Ignored{p, QStringLiteral("ligne répétée")};
            continue;
        }
        seen.insert(p.values);
        pupils << p;
        ++lines[key(p.surname, p.firstName)];
    }
    for (const PupilFile::Pupil& p : file.unnamed)
        plan.ignored << Ignored{p, QStringLiteral("nom vide")};

    if (mode != Mode::Update) {
        plan.added = pupils; // every pupil, known or not
        if (mode == Mode::Restart)
            for (const Stored& s : stored)
                plan.removed << borrower(s, QString());
        sortIgnored(plan.ignored);
        return plan;
    }

    // Number of loans per borrower number; a borrower absent from it has none.
    QHash<qint64, qint64> out;
    Statement loans(m_db, QStringLiteral("SELECT NumEmprunteur, COUNT(*) FROM Table1 WHERE "
                                         "NumEmprunteur <> 0 GROUP BY NumEmprunteur"));
    while (loans.next())
        out.insert(loans.integer(0), loans.integer(1));

    // Indices in stored of the borrowers some line matched; the rest are the leavers handled
    // below.
    QSet<int> found;
    for (const PupilFile::Pupil& p : pupils) {
        const QString k = key(p.surname, p.firstName);
        const QList<int> holders = byKey.value(k);
        if (holders.isEmpty()) {
            plan.added << p; // two newcomers of the same name are both added
        } else if (holders.size() > 1 || lines.value(k) > 1) {
            // Homonyms are not guessed: the borrowers stay as they are, for a person to sort
            // out, and the lines are said.
            for (int i : holders)
                if (!found.contains(i)) {
                    found.insert(i);
                    plan.homonyms << borrower(stored.at(i), stored.at(i).classe);
                }
            plan.ignored << Ignored{p, QStringLiteral("homonyme : à vérifier")};
        } else {
            const Stored& s = stored.at(holders.first());
            found.insert(holders.first());
            Borrower b = borrower(s, p.classe);
            if (p.classe.isEmpty()) {
                // An empty class is a gap in the export, not a pupil without a class.
                b.newClass = s.classe;
                b.why = EmptyClass;
                plan.unchanged << b;
            } else if (s.classe.trimmed() != p.classe) {
                plan.moved << b;
            } else {
                plan.unchanged << b;
            }
        }
    }
    for (int i = 0; i < stored.size(); ++i) {
        if (found.contains(i))
            continue;
        const Stored& s = stored.at(i);
        // The newcomers of the previous import are marked "0": that mark is cleared first.
        const QString mark = s.mark.trimmed() == QLatin1String("0") ? QString() : s.mark.trimmed();
        Borrower b = borrower(s, QString());
        // Books on loan take precedence over a mark as the reason to keep a leaver.
        if (out.value(s.number) > 0) {
            b.why = QStringLiteral("%1 livre(s) en prêt").arg(out.value(s.number));
            plan.kept << b;
        } else if (!mark.isEmpty()) {
            b.why = QStringLiteral("dernier emprunt %1").arg(mark);
            plan.kept << b;
        } else {
            plan.removed << b;
        }
    }
    sortIgnored(plan.ignored);
    return plan;
}

void PupilImport::apply(const Plan& plan) {
    if (!plan.writes())
        return; // the same file twice leaves everything as it was
    Transaction transaction(m_db);
    // The check runs again inside the transaction and throws before anything is deleted.
    if (plan.mode == Mode::Restart) {
        if (!canRestart())
            throw DatabaseError(QStringLiteral("Des emprunteurs ou des prêts restent : les numéros "
                                               "ne peuvent pas repartir de 1."));
        Statement(m_db, QStringLiteral("DELETE FROM Emprunteurs")).run();
        // Clearing this SQLite AUTOINCREMENT counter makes new borrower numbers start again at 1.
        Statement(m_db, QStringLiteral("DELETE FROM sqlite_sequence WHERE name = 'Emprunteurs'"))
            .run();
    }
    if (plan.mode == Mode::Update) {
        // Every "0" mark from the previous import is cleared first, as plan() already treated them
        // as empty.
        Statement(m_db, QStringLiteral("UPDATE Emprunteurs SET NumINE = '' WHERE NumINE = '0'"))
            .run();
        Statement seen(
            m_db, QStringLiteral("UPDATE Emprunteurs SET NumINE = '' WHERE NumEmprunteur = ?"));
        Statement moved(m_db, QStringLiteral("UPDATE Emprunteurs SET NumINE = '', Classe = ? "
                                             "WHERE NumEmprunteur = ?"));
        // Borrowers found in the file lose their mark; the moved ones lose theirs in the class
        // update below.
        for (const QList<Borrower>* found : {&plan.unchanged, &plan.homonyms})
            for (const Borrower& b : *found)
                seen.run({b.number});
        for (const Borrower& b : plan.moved)
            moved.run({b.newClass, b.number});
        // A leaver is removed only if no copy came to carry its number meanwhile.
        Statement gone(m_db, QStringLiteral("DELETE FROM Emprunteurs WHERE NumEmprunteur = ? AND "
                                            "NOT EXISTS (SELECT 1 FROM Table1 WHERE "
                                            "NumEmprunteur = ?)"));
        // The number fills both placeholders: the row to delete and the loan check.
        for (const Borrower& b : plan.removed)
            gone.run({b.number, b.number});
    }
    Statement add(m_db,
                  QStringLiteral("INSERT INTO Emprunteurs (EmpNom, EmpPrenom, Classe, NumINE, "
                                 "Etablissement, Mail) VALUES (?, ?, ?, ?, ?, ?)"));
    // Newcomers of an update are marked "0", so that the next update clears the mark and can
    // remove them if they are absent.
    const QString mark = plan.mode == Mode::Update ? QStringLiteral("0") : QString();
    for (const PupilFile::Pupil& p : plan.added)
        add.run({p.surname, p.firstName, p.classe, mark, p.school, p.mail});
    transaction.commit();
}
