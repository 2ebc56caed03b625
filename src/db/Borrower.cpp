/*
 * Describes the Emprunteurs table for the generic FieldTable code. Each entry ties a column name,
 * its kind (with a width for text) and a Borrower member, so stores can build their SQL and move
 * values between rows and structs.
 */
#include "db/Borrower.h"

const FieldTable<Borrower>& Borrower::fields() {
    using F = FieldTable<Borrower>;
    // Built once, on the first call, and shared by every later caller. The numbers after the text
    // columns (20, 15, 50, 10) are the widths handed to FieldTable.
    static const F table(
        "Emprunteurs",
        {F::autoNumber("NumEmprunteur", &Borrower::NumEmprunteur),
         F::text("EmpNom", 20, &Borrower::EmpNom), F::text("EmpPrenom", 20, &Borrower::EmpPrenom),
         F::text("Classe", 20, &Borrower::Classe), F::text("NumINE", 15, &Borrower::NumINE),
         F::text("NumINE_EAN13", 15, &Borrower::NumINE_EAN13),
         F::integer("NbrEmpruntsTotal", &Borrower::NbrEmpruntsTotal),
         F::integer("NbrEmpruntsEnCours", &Borrower::NbrEmpruntsEnCours),
         F::integer("NbrEmpruntsMax", &Borrower::NbrEmpruntsMax),
         F::text("NimImage", 50, &Borrower::NimImage),
         F::text("Etablissement", 50, &Borrower::Etablissement),
         F::text("Mail", 50, &Borrower::Mail), F::text("Niveau", 10, &Borrower::Niveau),
         F::text("RNE", 15, &Borrower::RNE), F::text("NumRNE", 20, &Borrower::NumRNE),
         F::text("Sexe", 50, &Borrower::Sexe)});
    return table;
}
