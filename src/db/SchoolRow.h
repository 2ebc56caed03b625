#pragma once

#include "db/FieldTable.h"

#include <QString>

// One row of identification, the official list of schools.
struct SchoolRow {
    QString NUMERO; // the school's RNE number, in capitals
    QString Nom;
    QString Ville;
    QString F5; // the school's e-mail address

    static const FieldTable<SchoolRow>& fields();
};
