#include "db/Equipment.h"

#include "db/Values.h"

#include <QSqlRecord>
#include <QVariant>

const QString& Equipment::numberColumn() {
    static const QString name = QStringLiteral("N°");
    return name;
}

const QStringList& Equipment::columns() {
    static const QStringList names = {"Type",
                                      "Genre",
                                      "Nom",
                                      "Nombre",
                                      "Lieu",
                                      "FichierPhoto",
                                      "Empruntable",
                                      "CodeBarre",
                                      "Remarques",
                                      "DateEmprunt",
                                      "DateRetourEnvisagee",
                                      "Emprunteur",
                                      "DateCreation",
                                      "Prix",
                                      "Proprietaire",
                                      "Entretien",
                                      "Descripteurs"};
    return names;
}

QVariantList Equipment::values() const {
    return {Type,
            Genre,
            Nom,
            Nombre,
            Lieu,
            FichierPhoto,
            Empruntable,
            CodeBarre,
            Remarques,
            DateEmprunt,
            DateRetourEnvisagee,
            Emprunteur,
            DateCreation,
            Prix,
            Proprietaire,
            Entretien,
            Descripteurs};
}

Equipment Equipment::fromRecord(const QSqlRecord& r) {
    Equipment e;
    e.number = r.value(numberColumn()).toLongLong();
    e.Type = r.value("Type").toString();
    e.Genre = r.value("Genre").toString();
    e.Nom = r.value("Nom").toString();
    e.Nombre = r.value("Nombre").toString();
    e.Lieu = r.value("Lieu").toString();
    e.FichierPhoto = r.value("FichierPhoto").toString();
    e.Empruntable = Values::storedYesNo(r.value("Empruntable"));
    e.CodeBarre = r.value("CodeBarre").toString();
    e.Remarques = r.value("Remarques").toString();
    e.DateEmprunt = Values::storedDate(r.value("DateEmprunt"));
    e.DateRetourEnvisagee = Values::storedDate(r.value("DateRetourEnvisagee"));
    e.Emprunteur = r.value("Emprunteur").toString();
    e.DateCreation = Values::storedDate(r.value("DateCreation"));
    e.Prix = r.value("Prix").toString();
    e.Proprietaire = r.value("Proprietaire").toString();
    e.Entretien = r.value("Entretien").toString();
    e.Descripteurs = r.value("Descripteurs").toString();
    return e;
}
