/*
 * Describes the Inventaire table once for Equipment. The order of the fields here sets the column
 * order of its SELECT, the positions read() takes values from, and the order of the values bound
 * by an INSERT or UPDATE.
 */
#include "db/Equipment.h"

const FieldTable<Equipment>& Equipment::fields() {
    using F = FieldTable<Equipment>;
    // The table is built on the first call and the same object is kept afterwards; N° is the
    // automatic number, so the other 17 fields are the written columns.
    static const F table(
        "Inventaire",
        {F::autoNumber("N°", &Equipment::number), F::text("Type", 50, &Equipment::Type),
         F::text("Genre", 255, &Equipment::Genre), F::text("Nom", 255, &Equipment::Nom),
         F::text("Nombre", 255, &Equipment::Nombre), F::text("Lieu", 255, &Equipment::Lieu),
         F::text("FichierPhoto", 255, &Equipment::FichierPhoto),
         F::yesNo("Empruntable", &Equipment::Empruntable),
         F::text("CodeBarre", 255, &Equipment::CodeBarre),
         F::text("Remarques", 255, &Equipment::Remarques),
         F::date("DateEmprunt", &Equipment::DateEmprunt),
         F::date("DateRetourEnvisagee", &Equipment::DateRetourEnvisagee),
         F::text("Emprunteur", 255, &Equipment::Emprunteur),
         F::date("DateCreation", &Equipment::DateCreation), F::text("Prix", 255, &Equipment::Prix),
         F::text("Proprietaire", 255, &Equipment::Proprietaire),
         F::text("Entretien", 255, &Equipment::Entretien),
         F::text("Descripteurs", 255, &Equipment::Descripteurs)});
    return table;
}
