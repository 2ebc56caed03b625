/*
 * Builds a fixed circulation data set for the list and reminder tests: French texts, a fixed
 * clock, three borrowers and five copies, four of them lent. borrower() and copy() only insert
 * records, while lend() reads an existing copy back and rewrites it with the borrower's number,
 * names, class, due date and mail, so a copy must be inserted before it is lent. One borrower
 * photo and one cover are written to disk, so the pages can show a real picture next to the
 * placeholder.
 */
#pragma once

#include "db/BorrowerStore.h"
#include "db/ItemStore.h"
#include "support/Files.h"
#include "support/Pictures.h"
#include "support/UiTestLibrary.h"

#include <QtTest>

// On 05/03/2024: a copy overdue with a marked mail and a title with "<" and "&", one due
// today, one out without a due date and without a class, one overdue in another class with a
// 979 code, and one in.
class ListsLibrary : public UiTestLibrary {
public:
    ListsLibrary() {
        // The French texts are loaded first because the messages compared in the tests are French
        // wording.
        library.texts().load(paths.path("Languages/francais.txt"));
        library.settings().server.webAddress = "https://pretalis.example";
        // The clock is set before any loan, so every overdue check measures the due dates against
        // the same morning.
        clock.set(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
        borrower("DUPONT", "Léa", "CM2");
        borrower("MARTIN", "Zoé", "CM1");
        borrower("ROUX", "Évelyne-Marie", "");
        // lend() takes the borrower number apart from the names; these calls pass 1 to 3 in the
        // order the borrowers were added above.
        lend(copy("Tom & Jerry <1>", "9782070612758", "9782070612758.jpg"), 1, "DUPONT", "Léa",
             "CM2", QDate(2024, 3, 4), "&lea@example.org");
        lend(copy("Germinal", "9782253004226", "9782253004226.jpg"), 2, "MARTIN", "Zoé", "CM1",
             QDate(2024, 3, 5), "");
        // Both copies of the third borrower carry a shorter first name than the borrower record.
        // This one has no due date (a null QDate) and no class.
        lend(copy("Le pays des contes", "9782070000001", "couverture_du_pays_des_contes.jpg"), 3,
             "ROUX", "Évelyne-Ma", "", QDate(), "");
        lend(copy("Zazie dans le métro", "9791234567896", "9791234567896.jpg"), 3, "ROUX",
             "Évelyne-Ma", "", QDate(2024, 2, 1), "&eva@example.fr");
        // This copy is inserted but never lent, so it never shows on an out or overdue list.
        copy("Le petit chaperon", "9782070000002", "9782070000002.jpg");
        QVERIFY(
            TestFiles::write(paths.path("Photo_emprunteur/DUPONT_Léa.jpg"), TestPictures::jpeg()));
        // One cover is there; the others show the placeholder.
        QVERIFY(TestFiles::write(paths.path("livres/Jaquettes/9782070612758.jpg"),
                                 TestPictures::jpeg()));
    }
    void borrower(const QString& surname, const QString& firstName, const QString& classe) {
        Borrower b;
        b.EmpNom = surname;
        b.EmpPrenom = firstName;
        b.Classe = classe;
        BorrowerStore::insert(db, b);
    }
    // Returns the number ItemStore::insert gives back, which lend() and the tests use to find the
    // copy again. Every copy shares the same author, genre, place and type, so only the title,
    // code and cover tell them apart.
    qint64 copy(const QString& title, const QString& code, const QString& cover) {
        Item item;
        item.Titre = title;
        item.Isbn13 = code;
        item.Images = cover;
        item.Auteur = "Auteur";
        item.Genre = "Roman";
        item.LieuRangement = "Salle 1";
        item.Type = "LIVRE";
        return ItemStore::insert(db, item);
    }
    void lend(qint64 number, qint64 borrower, const QString& surname, const QString& firstName,
              const QString& classe, const QDate& due, const QString& mail) {
        // The result of find() is dereferenced without a check, so the number must belong to a
        // copy that is already inserted.
        Item item = *ItemStore::find(db, number);
        item.NumEmprunteur = borrower;
        item.EmpNom = surname;
        item.EmpPrenom = firstName;
        item.EmpClasse = classe;
        item.DateRetour = due;
        // The mail is stored in Photo_rangement, the field the reminders and lists read it from in
        // these tests.
        item.Photo_rangement = mail;
        ItemStore::update(db, item);
    }
};
