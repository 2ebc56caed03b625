/*
 * Builds the fixture for circulation desk tests on top of UiTestLibrary. The constructor loads the
 * French texts, copies the placeholder cover, sets the test clock, then inserts the borrowers and
 * the copies in a fixed order. The number of each copy is kept in a member for later lookups. The
 * helpers read items, borrowers and the journal back from the same paths and database.
 */
#pragma once

#include "core/AppPaths.h"
#include "db/BorrowerStore.h"
#include "db/ItemStore.h"
#include "support/Files.h"
#include "support/UiTestLibrary.h"

#include <QFile>

// A small library for the desks, on 05/03/2024: borrowers 1 to 12 (12 is MARTIN Léa, CM1, with
// a mail), one book of three copies (9782070612758: the first lent to borrower 3, the second
// not lendable), a periodical issue, an internal number and a lone ISBN.
class DeskLibrary : public UiTestLibrary {
public:
    // The ISBN shared by the three copies.
    static constexpr const char* Book = "9782070612758";
    static constexpr const char* Periodical = "3781234567893";

    DeskLibrary() {
        library.texts().load(paths.path("Languages/francais.txt"));
        // The placeholder cover start-up puts in place.
        QFile::copy(paths.path("Reserve/No_picture.jpg"),
                    paths.path("livres/Jaquettes/No_picture.jpg"));
        // Fixed at 10:00, so date-dependent results are repeatable. The first copy's return date
        // of 1 March lies four days before it.
        clock.set(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
        for (int i = 1; i <= 12; ++i) {
            Borrower b;
            b.EmpNom = i == 12 ? "MARTIN" : QString("ELEVE%1").arg(i);
            b.EmpPrenom = i == 12 ? QString::fromUtf8("Léa") : "Paul";
            b.Classe = "CM1";
            b.Mail = i == 12 ? "lea@example.org" : "";
            // Only borrower 12 starts with loan counters: 4 in total and 1 current.
            b.NbrEmpruntsTotal = i == 12 ? 4 : 0;
            b.NbrEmpruntsEnCours = i == 12 ? 1 : 0;
            BorrowerStore::insert(db, b);
        }
        // The first copy is inserted lendable, then reread, lent to borrower 3 and written back.
        first = copy(Book, "Le Petit Prince", true);
        Item lent = *ItemStore::find(db, first);
        lent.EmpNom = "ELEVE3";
        lent.EmpPrenom = "Paul";
        lent.EmpClasse = "CE2";
        lent.NumEmprunteur = 3;
        lent.DateRetour = QDate(2024, 3, 1);
        // The loan count is kept as a zero-padded five-character string.
        lent.NbreFoisEmprunte = "00007";
        ItemStore::update(db, lent);
        second = copy(Book, "Le Petit Prince", false);
        third = copy(Book, "Le Petit Prince", true);
        // The periodical issue carries its own ISBN-10 value, so its barcode still derives from
        // the code.
        issue = copy(Periodical, "Wapiti", true, "*00012*");
        internal = copy("00042", "Cahier de sciences", true);
        lone = copy("9782253004226", "Germinal", true);
    }

    qint64 copy(const QString& code, const QString& title, bool lendable,
                const QString& isbn10 = QString()) {
        Item item;
        item.Isbn13 = code;
        item.Isbn10 = isbn10;
        item.Titre = title;
        item.Auteur = "Auteur";
        item.Genre = "Roman";
        item.Type = "LIVRE";
        item.LieuRangement = "Salle 1";
        item.Images = code + ".jpg";
        item.CodeBarres = "*" + code + "*";
        item.Empruntable = lendable;
        return ItemStore::insert(db, item);
    }

    // Dereferences the lookup, so the number must exist in the database.
    Item item(qint64 number) { return *ItemStore::find(db, number); }
    Borrower borrower(qint64 number) { return *BorrowerStore::find(db, number); }
    QByteArray journal() { return TestFiles::read(paths.path(AppPaths::Journal)); }
    // The journal's lines after its heading.
    QList<QByteArray> journalLines() {
        QList<QByteArray> lines = journal().split('\n');
        // Drops the heading line, then the empty piece left after the final '\n'.
        lines.removeFirst();
        lines.removeAll(QByteArray());
        return lines;
    }

    // Zero until the constructor stores each inserted copy's number.
    qint64 first = 0, second = 0, third = 0, issue = 0, internal = 0, lone = 0;
};
