/*
 * Describes Table2 column by column and ties each column to a member of Table2Row. Each entry
 * gives the column name, its kind (text with a width, memo, auto number, small or long integer,
 * yes/no, date) and the member that holds it.
 */
#include "db/Table2Row.h"

const FieldTable<Table2Row>& Table2Row::fields() {
    using F = FieldTable<Table2Row>;
    // A function-local static, built on the first call and shared by every later call. Text widths
    // such as 80 for Titre and 20 for CodeBarres are fixed here, next to their members.
    static const F table("Table2", {F::text("Titre", 80, &Table2Row::Titre),
                                    F::text("Auteur", 50, &Table2Row::Auteur),
                                    F::text("Editeur", 50, &Table2Row::Editeur),
                                    F::autoNumber("NumLivre", &Table2Row::NumLivre),
                                    F::text("Type", 50, &Table2Row::Type),
                                    F::text("Genre", 50, &Table2Row::Genre),
                                    F::yesNo("MaxExemplaire", &Table2Row::MaxExemplaire),
                                    F::smallInt("NbrExemplaire", &Table2Row::NbrExemplaire),
                                    F::text("Images", 255, &Table2Row::Images),
                                    F::text("Isbn13", 50, &Table2Row::Isbn13),
                                    F::text("Pages", 20, &Table2Row::Pages),
                                    F::text("Date_parution", 40, &Table2Row::Date_parution),
                                    F::text("CodeBarres", 20, &Table2Row::CodeBarres),
                                    F::yesNo("IMP_CodeBarres", &Table2Row::IMP_CodeBarres),
                                    F::text("EmpNom", 20, &Table2Row::EmpNom),
                                    F::text("EmpPrenom", 20, &Table2Row::EmpPrenom),
                                    F::integer("NumEmprunteur", &Table2Row::NumEmprunteur),
                                    F::date("DateEmprunt", &Table2Row::DateEmprunt),
                                    F::date("DateRetour", &Table2Row::DateRetour),
                                    F::yesNo("Empruntable", &Table2Row::Empruntable),
                                    F::text("LieuRangement", 50, &Table2Row::LieuRangement),
                                    F::text("Photo_rangement", 50, &Table2Row::Photo_rangement),
                                    F::memo("Resume", &Table2Row::Resume),
                                    F::text("Descripteur1", 50, &Table2Row::Descripteur1)});
    return table;
}
