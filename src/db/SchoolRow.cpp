/*
 * Maps each column of identification to its SchoolRow member, all as text of width 255, built once
 * on the first call.
 */
#include "db/SchoolRow.h"

const FieldTable<SchoolRow>& SchoolRow::fields() {
    using F = FieldTable<SchoolRow>;
    static const F table("identification", {F::text("NUMERO", 255, &SchoolRow::NUMERO),
                                            F::text("Nom", 255, &SchoolRow::Nom),
                                            F::text("Ville", 255, &SchoolRow::Ville),
                                            F::text("F5", 255, &SchoolRow::F5)});
    return table;
}
