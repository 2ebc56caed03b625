#include "borrowers/PupilImport.h"

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Statement.h"
#include "db/Transaction.h"

#include <QHash>
#include <QSet>

namespace {
QString fold(const QString& text) {
    const QString decomposed =
        text.trimmed().left(20).normalized(QString::NormalizationForm_D).toLower();
    QString out;
    bool blank = false;
    for (const QChar c : decomposed) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        if (c.isSpace()) {
            blank = true;
            continue;
        }
        if (blank && !out.isEmpty())
            out += QLatin1Char(' ');
        blank = false;
        out += c;
    }
    return out;
}

struct Stored {
    qint64 number = 0;
    QString surname, firstName, classe, mark;
};
} // namespace

QString PupilImport::key(const QString& surname, const QString& firstName) {
    return fold(surname) + QLatin1Char('|') + fold(firstName);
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
        .arg(skipped);
}

QString PupilImport::Plan::heading() const {
    if (mode == Mode::Update)
        return QString();
    return QStringLiteral("Colonnes : %1\nNombre d'élèves : %2")
        .arg(columns.join(QLatin1Char(';')))
        .arg(lines);
}

QStringList PupilImport::Plan::details() const {
    QStringList lines;
    for (const PupilFile::Pupil& p : added)
        lines << QStringLiteral("nouveau : %1 %2 %3").arg(p.surname, p.firstName, p.classe);
    const auto list = [&](const QString& what, const QList<Borrower>& borrowers) {
        for (const Borrower& b : borrowers)
            lines << QStringLiteral("%1 : n° %2 %3 %4 %5%6")
                         .arg(what)
                         .arg(b.number)
                         .arg(b.surname, b.firstName, b.oldClass,
                              b.newClass.isEmpty() || b.newClass == b.oldClass
                                  ? QString()
                                  : QStringLiteral(" -> ") + b.newClass)
                         .append(b.why.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(b.why));
    };
    list(QStringLiteral("change de classe"), moved);
    list(QStringLiteral("supprimé"), removed);
    list(QStringLiteral("absent gardé"), kept);
    list(QStringLiteral("homonyme à vérifier"), homonyms);
    return lines;
}

bool PupilImport::canRestart() const {
    return m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM Emprunteurs")).toLongLong() <= 2 &&
           m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM Table1 WHERE NumEmprunteur <> 0"))
                   .toLongLong() == 0;
}

PupilImport::Plan PupilImport::plan(Mode mode, const PupilFile::Read& file) const {
    Plan plan;
    plan.mode = mode;
    plan.skipped = file.skipped;
    plan.columns = file.columns;
    plan.lines = int(file.pupils.size());
    if (mode != Mode::Update) {
        plan.added = file.pupils; // every pupil, known or not
        return plan;
    }

    // The table as it is before the import.
    QList<Stored> stored;
    QHash<QString, QList<int>> byKey;
    Statement all(m_db, QStringLiteral("SELECT NumEmprunteur, EmpNom, EmpPrenom, Classe, NumINE "
                                       "FROM Emprunteurs ORDER BY NumEmprunteur"));
    while (all.next()) {
        byKey[key(all.text(1), all.text(2))] << int(stored.size());
        stored << Stored{all.integer(0), all.text(1), all.text(2), all.text(3), all.text(4)};
    }
    QHash<qint64, qint64> out;
    Statement loans(m_db, QStringLiteral("SELECT NumEmprunteur, COUNT(*) FROM Table1 WHERE "
                                         "NumEmprunteur <> 0 GROUP BY NumEmprunteur"));
    while (loans.next())
        out.insert(loans.integer(0), loans.integer(1));

    QHash<QString, int> lines;
    for (const PupilFile::Pupil& p : file.pupils)
        ++lines[key(p.surname, p.firstName)];
    QSet<int> found;
    const auto borrower = [&](const Stored& s, const QString& newClass) {
        return Borrower{s.number, s.surname, s.firstName, s.classe, newClass, {}};
    };
    for (const PupilFile::Pupil& p : file.pupils) {
        const QString k = key(p.surname, p.firstName);
        const QList<int> holders = byKey.value(k);
        if (holders.isEmpty()) {
            plan.added << p; // two newcomers of the same name are both added
        } else if (holders.size() > 1 || lines.value(k) > 1) {
            // Homonyms: kept as they are, for a person to sort out.
            for (int i : holders)
                if (!found.contains(i)) {
                    found.insert(i);
                    plan.homonyms << borrower(stored.at(i), stored.at(i).classe);
                }
        } else {
            const Stored& s = stored.at(holders.first());
            found.insert(holders.first());
            if (s.classe.trimmed() != p.classe)
                plan.moved << borrower(s, p.classe);
            else
                plan.unchanged << borrower(s, s.classe);
        }
    }
    for (int i = 0; i < stored.size(); ++i) {
        if (found.contains(i))
            continue;
        const Stored& s = stored.at(i);
        // The newcomers of the previous import are marked "0": that mark is cleared first.
        const QString mark = s.mark.trimmed() == QLatin1String("0") ? QString() : s.mark.trimmed();
        Borrower b = borrower(s, QString());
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
    return plan;
}

void PupilImport::apply(const Plan& plan) {
    if (!plan.writes())
        return; // the same file twice leaves everything as it was
    Transaction transaction(m_db);
    if (plan.mode == Mode::Restart) {
        if (!canRestart())
            throw DatabaseError(QStringLiteral("Des emprunteurs ou des prêts restent : les numéros "
                                               "ne peuvent pas repartir de 1."));
        Statement(m_db, QStringLiteral("DELETE FROM Emprunteurs")).run();
        Statement(m_db, QStringLiteral("DELETE FROM sqlite_sequence WHERE name = 'Emprunteurs'"))
            .run();
    }
    if (plan.mode == Mode::Update) {
        Statement(m_db, QStringLiteral("UPDATE Emprunteurs SET NumINE = '' WHERE NumINE = '0'"))
            .run();
        Statement seen(
            m_db, QStringLiteral("UPDATE Emprunteurs SET NumINE = '' WHERE NumEmprunteur = ?"));
        Statement moved(m_db, QStringLiteral("UPDATE Emprunteurs SET NumINE = '', Classe = ? "
                                             "WHERE NumEmprunteur = ?"));
        for (const QList<Borrower>* found : {&plan.unchanged, &plan.homonyms})
            for (const Borrower& b : *found)
                seen.run({b.number});
        for (const Borrower& b : plan.moved)
            moved.run({b.newClass, b.number});
        // A leaver is removed only if no copy came to carry its number meanwhile.
        Statement gone(m_db, QStringLiteral("DELETE FROM Emprunteurs WHERE NumEmprunteur = ? AND "
                                            "NOT EXISTS (SELECT 1 FROM Table1 WHERE "
                                            "NumEmprunteur = ?)"));
        for (const Borrower& b : plan.removed)
            gone.run({b.number, b.number});
    }
    Statement add(m_db,
                  QStringLiteral("INSERT INTO Emprunteurs (EmpNom, EmpPrenom, Classe, NumINE, "
                                 "Etablissement, Mail) VALUES (?, ?, ?, ?, ?, ?)"));
    const QString mark = plan.mode == Mode::Update ? QStringLiteral("0") : QString();
    for (const PupilFile::Pupil& p : plan.added)
        add.run({p.surname, p.firstName, p.classe, mark, p.school, p.mail});
    transaction.commit();
}
