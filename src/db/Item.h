/*
 * Holds one Table1 row as plain members, whose defaults make an empty copy. Item::fields() maps
 * each member to its column, and isOut() derives whether the copy is lent.
 */
#pragma once

#include "db/FieldTable.h"

#include <QDate>
#include <QString>

// One row of Table1: one physical copy of a book or other medium.
struct Item {
    qint64 NumLivre = 0;
    QString Titre;
    QString Isbn13;
    QString Isbn10;
    QString Auteur;
    QString Editeur;
    QString Type;
    QString Genre;
    QString Resume;
    QString Pages;
    QString Date_parution;
    QString Images;
    QString CodeBarres;
    bool IMP_CodeBarres = false;
    int NbrExemplaire = 0;
    bool MaxExemplaire = false;
    bool Empruntable = false;
    QString LieuRangement;
    QString Photo_rangement;
    QString Descripteur;
    QString Proprio;
    QString Mot_Cle;
    QString Lien_pedago;
    double Prix_Client = 0;
    QString Langue;
    bool Emprunte = false;
    QString EmpNom;
    QString EmpPrenom;
    QString EmpClasse;
    qint64 NumEmprunteur = 0;
    QDate DateEmprunt;
    QDate DateRetour;
    QString NbreFoisEmprunte;

    // Lent status comes from the borrower number alone, not from Emprunte: any nonzero
    // NumEmprunteur counts as out.
    bool isOut() const { return NumEmprunteur != 0; }

    // Table1, column by column.
    static const FieldTable<Item>& fields();
};
