#include "db/Item.h"

#include "db/Values.h"

#include <QSqlRecord>
#include <QVariant>

const QStringList& Item::columns() {
    static const QStringList names = {
        "Titre",       "Isbn13",          "Isbn10",          "Auteur",        "Editeur",
        "Type",        "Genre",           "Resume",          "Pages",         "Date_parution",
        "Images",      "CodeBarres",      "IMP_CodeBarres",  "NbrExemplaire", "MaxExemplaire",
        "Empruntable", "LieuRangement",   "Photo_rangement", "Descripteur",   "Proprio",
        "Mot_Cle",     "Lien_pedago",     "Prix_Client",     "Langue",        "Emprunte",
        "EmpNom",      "EmpPrenom",       "EmpClasse",       "NumEmprunteur", "DateEmprunt",
        "DateRetour",  "NbreFoisEmprunte"};
    return names;
}

QVariantList Item::values() const {
    return {Titre,       Isbn13,          Isbn10,          Auteur,        Editeur,
            Type,        Genre,           Resume,          Pages,         Date_parution,
            Images,      CodeBarres,      IMP_CodeBarres,  NbrExemplaire, MaxExemplaire,
            Empruntable, LieuRangement,   Photo_rangement, Descripteur,   Proprio,
            Mot_Cle,     Lien_pedago,     Prix_Client,     Langue,        Emprunte,
            EmpNom,      EmpPrenom,       EmpClasse,       NumEmprunteur, DateEmprunt,
            DateRetour,  NbreFoisEmprunte};
}

Item Item::fromRecord(const QSqlRecord& r) {
    Item i;
    i.NumLivre = r.value("NumLivre").toLongLong();
    i.Titre = r.value("Titre").toString();
    i.Isbn13 = r.value("Isbn13").toString();
    i.Isbn10 = r.value("Isbn10").toString();
    i.Auteur = r.value("Auteur").toString();
    i.Editeur = r.value("Editeur").toString();
    i.Type = r.value("Type").toString();
    i.Genre = r.value("Genre").toString();
    i.Resume = r.value("Resume").toString();
    i.Pages = r.value("Pages").toString();
    i.Date_parution = r.value("Date_parution").toString();
    i.Images = r.value("Images").toString();
    i.CodeBarres = r.value("CodeBarres").toString();
    i.IMP_CodeBarres = Values::storedYesNo(r.value("IMP_CodeBarres"));
    i.NbrExemplaire = r.value("NbrExemplaire").toInt();
    i.MaxExemplaire = Values::storedYesNo(r.value("MaxExemplaire"));
    i.Empruntable = Values::storedYesNo(r.value("Empruntable"));
    i.LieuRangement = r.value("LieuRangement").toString();
    i.Photo_rangement = r.value("Photo_rangement").toString();
    i.Descripteur = r.value("Descripteur").toString();
    i.Proprio = r.value("Proprio").toString();
    i.Mot_Cle = r.value("Mot_Cle").toString();
    i.Lien_pedago = r.value("Lien_pedago").toString();
    i.Prix_Client = r.value("Prix_Client").toDouble();
    i.Langue = r.value("Langue").toString();
    i.Emprunte = Values::storedYesNo(r.value("Emprunte"));
    i.EmpNom = r.value("EmpNom").toString();
    i.EmpPrenom = r.value("EmpPrenom").toString();
    i.EmpClasse = r.value("EmpClasse").toString();
    i.NumEmprunteur = r.value("NumEmprunteur").toLongLong();
    i.DateEmprunt = Values::storedDate(r.value("DateEmprunt"));
    i.DateRetour = Values::storedDate(r.value("DateRetour"));
    i.NbreFoisEmprunte = r.value("NbreFoisEmprunte").toString();
    return i;
}
