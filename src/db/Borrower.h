#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

class QSqlRecord;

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

    static const QStringList& columns();
    QVariantList values() const;
    static Borrower fromRecord(const QSqlRecord& record);
};
