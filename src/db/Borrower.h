#pragma once

#include "db/FieldTable.h"

#include <QString>

// One row of Emprunteurs: a pupil, a class or an adult.
struct Borrower {
    qint64 NumEmprunteur = 0;
    QString EmpNom;
    QString EmpPrenom;
    QString Classe;
    QString NumINE;
    QString NumINE_EAN13;
    int NbrEmpruntsTotal = 0;
    int NbrEmpruntsEnCours = 0;
    int NbrEmpruntsMax = 0;
    QString NimImage;
    QString Etablissement;
    QString Mail;
    QString Niveau;
    QString RNE;
    QString NumRNE;
    QString Sexe;

    // Emprunteurs, column by column.
    static const FieldTable<Borrower>& fields();
};
