#include "db/Borrower.h"

#include <QSqlRecord>
#include <QVariant>

const QStringList& Borrower::columns() {
    static const QStringList names = {"EmpNom",
                                      "EmpPrenom",
                                      "Classe",
                                      "NumINE",
                                      "NumINE_EAN13",
                                      "NbrEmpruntsTotal",
                                      "NbrEmpruntsEnCours",
                                      "NbrEmpruntsMax",
                                      "NimImage",
                                      "Etablissement",
                                      "Mail",
                                      "Niveau",
                                      "RNE",
                                      "NumRNE",
                                      "Sexe"};
    return names;
}

QVariantList Borrower::values() const {
    return {EmpNom,
            EmpPrenom,
            Classe,
            NumINE,
            NumINE_EAN13,
            NbrEmpruntsTotal,
            NbrEmpruntsEnCours,
            NbrEmpruntsMax,
            NimImage,
            Etablissement,
            Mail,
            Niveau,
            RNE,
            NumRNE,
            Sexe};
}

Borrower Borrower::fromRecord(const QSqlRecord& r) {
    Borrower b;
    b.NumEmprunteur = r.value("NumEmprunteur").toLongLong();
    b.EmpNom = r.value("EmpNom").toString();
    b.EmpPrenom = r.value("EmpPrenom").toString();
    b.Classe = r.value("Classe").toString();
    b.NumINE = r.value("NumINE").toString();
    b.NumINE_EAN13 = r.value("NumINE_EAN13").toString();
    b.NbrEmpruntsTotal = r.value("NbrEmpruntsTotal").toInt();
    b.NbrEmpruntsEnCours = r.value("NbrEmpruntsEnCours").toInt();
    b.NbrEmpruntsMax = r.value("NbrEmpruntsMax").toInt();
    b.NimImage = r.value("NimImage").toString();
    b.Etablissement = r.value("Etablissement").toString();
    b.Mail = r.value("Mail").toString();
    b.Niveau = r.value("Niveau").toString();
    b.RNE = r.value("RNE").toString();
    b.NumRNE = r.value("NumRNE").toString();
    b.Sexe = r.value("Sexe").toString();
    return b;
}
