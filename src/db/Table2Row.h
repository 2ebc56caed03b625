#pragma once

#include "db/FieldTable.h"

#include <QDate>
#include <QString>

// One row of Table2, a second item table kept in the file for other tools; the program itself
// neither reads nor writes it.
struct Table2Row {
    QString Titre;
    QString Auteur;
    QString Editeur;
    qint64 NumLivre = 0;
    QString Type;
    QString Genre;
    bool MaxExemplaire = false;
    int NbrExemplaire = 0;
    QString Images;
    QString Isbn13;
    QString Pages;
    QString Date_parution;
    QString CodeBarres;
    bool IMP_CodeBarres = false;
    QString EmpNom;
    QString EmpPrenom;
    qint64 NumEmprunteur = 0;
    QDate DateEmprunt;
    QDate DateRetour;
    bool Empruntable = false;
    QString LieuRangement;
    QString Photo_rangement;
    QString Resume;
    QString Descripteur1;

    static const FieldTable<Table2Row>& fields();
};
