/*
 * Describes Table1 once for Item: each entry pairs a column's name, kind and width with the Item
 * member that holds it. The order of the entries sets the SELECT column list, the positions read()
 * uses and the order of the values bound when storing. The table is built on the first call, and
 * the same object is returned afterwards.
 */
#include "db/Item.h"

// The makers check member types at compile time: NbrExemplaire is an int read as a small integer,
// NumEmprunteur is a qint64 taking the qint64 overload of integer(), and Prix_Client is a double
// stored as currency.
const FieldTable<Item>& Item::fields() {
    using F = FieldTable<Item>;
    // NumLivre, the automatic number, becomes key(), so writtenColumns() holds the other 32 of the
    // 33 fields; widths such as 80 for Titre or 20 for CodeBarres are the lengths that text is cut
    // to when stored.
    static const F table("Table1", {F::autoNumber("NumLivre", &Item::NumLivre),
                                    F::text("Titre", 80, &Item::Titre),
                                    F::text("Isbn13", 50, &Item::Isbn13),
                                    F::text("Isbn10", 20, &Item::Isbn10),
                                    F::text("Auteur", 50, &Item::Auteur),
                                    F::text("Editeur", 50, &Item::Editeur),
                                    F::text("Type", 50, &Item::Type),
                                    F::text("Genre", 50, &Item::Genre),
                                    F::memo("Resume", &Item::Resume),
                                    F::text("Pages", 20, &Item::Pages),
                                    F::text("Date_parution", 40, &Item::Date_parution),
                                    F::text("Images", 255, &Item::Images),
                                    F::text("CodeBarres", 20, &Item::CodeBarres),
                                    F::yesNo("IMP_CodeBarres", &Item::IMP_CodeBarres),
                                    F::smallInt("NbrExemplaire", &Item::NbrExemplaire),
                                    F::yesNo("MaxExemplaire", &Item::MaxExemplaire),
                                    F::yesNo("Empruntable", &Item::Empruntable),
                                    F::text("LieuRangement", 50, &Item::LieuRangement),
                                    F::text("Photo_rangement", 50, &Item::Photo_rangement),
                                    F::text("Descripteur", 255, &Item::Descripteur),
                                    F::text("Proprio", 50, &Item::Proprio),
                                    F::text("Mot_Cle", 50, &Item::Mot_Cle),
                                    F::text("Lien_pedago", 255, &Item::Lien_pedago),
                                    F::currency("Prix_Client", &Item::Prix_Client),
                                    F::text("Langue", 50, &Item::Langue),
                                    F::yesNo("Emprunte", &Item::Emprunte),
                                    F::text("EmpNom", 20, &Item::EmpNom),
                                    F::text("EmpPrenom", 20, &Item::EmpPrenom),
                                    F::text("EmpClasse", 20, &Item::EmpClasse),
                                    F::integer("NumEmprunteur", &Item::NumEmprunteur),
                                    F::date("DateEmprunt", &Item::DateEmprunt),
                                    F::date("DateRetour", &Item::DateRetour),
                                    F::text("NbreFoisEmprunte", 10, &Item::NbreFoisEmprunte)});
    return table;
}
