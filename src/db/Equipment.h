#pragma once

#include "db/FieldTable.h"

#include <QDate>
#include <QString>

// One row of Inventaire: an object of the material inventory.
struct Equipment {
    qint64 number = 0; // column N°
    QString Type;
    QString Genre;
    QString Nom;
    QString Nombre;
    QString Lieu;
    QString FichierPhoto;
    bool Empruntable = false;
    QString CodeBarre;
    QString Remarques;
    QDate DateEmprunt;
    QDate DateRetourEnvisagee;
    QString Emprunteur;
    QDate DateCreation;
    QString Prix;
    QString Proprietaire;
    QString Entretien;
    QString Descripteurs;

    // Inventaire, column by column.
    static const FieldTable<Equipment>& fields();
};
