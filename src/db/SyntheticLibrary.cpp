#include "db/SyntheticLibrary.h"

#include "db/Borrower.h"
#include "db/Database.h"
#include "db/Item.h"
#include "db/ItemStore.h"
#include "db/TableWriter.h"
#include "db/Transaction.h"
#include "db/Values.h"

#include <QRandomGenerator>
#include <QStringList>
#include <algorithm>
#include <iterator>
#include <vector>

namespace {
const QStringList kNouns = {
    "secret", "voyage",   "château", "dragon", "jardin",   "forêt", "trésor", "mystère", "loup",
    "île",    "étoile",   "monde",   "cheval", "sorcière", "chat",  "renard", "royaume", "rivière",
    "école",  "montagne", "pirate",  "ours",   "nuit",     "lune",  "océan",  "sablier", "carnet"};
const QStringList kAdjectives = {"perdu",    "enchanté", "mystérieux", "oublié",    "magique",
                                 "interdit", "sauvage",  "endormi",    "invisible", "lointain",
                                 "ancien",   "secret",   "glacé",      "doré",      "silencieux"};
const QStringList kPlaces = {"Brocéliande", "Montmartre",  "la vallée",   "la lagune",
                             "Saint-Malo",  "l'Atlantide", "la banquise", "Marseille",
                             "la savane",   "la colline",  "Carcassonne", "l'Ardèche"};
const QStringList kFirstNames = {"Léa",   "Hugo",   "Chloé",   "Lucas",   "Manon",   "Nathan",
                                 "Inès",  "Louis",  "Camille", "Jules",   "Zoé",     "Gabriel",
                                 "Emma",  "Arthur", "Jade",    "Raphaël", "Lina",    "Tom",
                                 "Sarah", "Noé",    "Anaïs",   "Théo",    "Clément", "Maëlys",
                                 "Élise", "Mathis", "Océane",  "Sacha"};
const QStringList kSurnames = {
    "Martin",   "Bernard", "Dubois",  "Thomas",   "Robert",    "Richard", "Petit",   "Durand",
    "Leroy",    "Moreau",  "Simon",   "Laurent",  "Lefèvre",   "Michel",  "Garcia",  "David",
    "Bertrand", "Roux",    "Vincent", "Fournier", "Morel",     "Girard",  "André",   "Mercier",
    "Dupont",   "Lambert", "Bonnet",  "François", "Martinez",  "Legrand", "Garnier", "Faure",
    "Rousseau", "Blanc",   "Guérin",  "Muller",   "Henry",     "Roussel", "Nicolas", "Perrin",
    "Morin",    "Mathieu", "Clément", "Gauthier", "D'Almeida", "Le Goff", "N'Diaye", "Chevalier"};
struct Publisher {
    const char* name;
    const char* prefix; // group "2" then the publisher's part of the ISBN
};
const Publisher kPublishers[] = {{"Gallimard Jeunesse", "07"},
                                 {"Hachette Jeunesse", "01"},
                                 {"Nathan", "09"},
                                 {"Bayard Jeunesse", "7470"},
                                 {"Milan", "7459"},
                                 {"L'École des loisirs", "211"},
                                 {"Casterman", "203"},
                                 {"Flammarion Jeunesse", "08"},
                                 {"Pocket Jeunesse", "266"},
                                 {"Rageot", "7002"},
                                 {"Actes Sud Junior", "7427"},
                                 {"Syros", "7485"}};
const QStringList kGenres = {"Roman",    "Album",          "Documentaire", "Bande dessinée",
                             "Conte",    "Poésie",         "Théâtre",      "Manga",
                             "Policier", "Science-fiction"};
const QStringList kOtherTypes = {"DVD", "CD audio", "Revue", "Jeu éducatif", "Livre audio"};
const QStringList kLevels = {"CP", "CE1", "CE2", "CM1", "CM2", "6e", "5e", "4e", "3e"};

template <typename T> const T& pick(QRandomGenerator& rng, const QList<T>& list) {
    return list.at(int(rng.bounded(quint32(list.size()))));
}

QString title(QRandomGenerator& rng) {
    QString noun = pick(rng, kNouns);
    switch (rng.bounded(6)) {
    case 0:
        return "Le " + noun + " " + pick(rng, kAdjectives);
    case 1:
        return "Le " + noun + " de " + pick(rng, kPlaces);
    case 2:
        return pick(rng, kFirstNames) + " et le " + noun + " " + pick(rng, kAdjectives);
    case 3:
        return "Les aventures de " + pick(rng, kFirstNames) + " à " + pick(rng, kPlaces);
    case 4:
        return "L'énigme du " + noun + " " + pick(rng, kAdjectives);
    default:
        return "Mon premier livre sur le " + noun;
    }
}

QString isbn13(const Publisher& publisher, int number) {
    QString body = QStringLiteral("9782") + QString::fromLatin1(publisher.prefix);
    const int rest = 12 - int(body.size());
    int modulus = 1;
    for (int i = 0; i < rest; ++i)
        modulus *= 10;
    body += QStringLiteral("%1").arg(number % modulus, rest, 10, QLatin1Char('0'));
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (body.at(i).digitValue()) * (i % 2 ? 3 : 1);
    return body + QString::number((10 - sum % 10) % 10);
}
} // namespace

SyntheticLibrary::Result SyntheticLibrary::generate(Database& db, const Options& options) {
    QRandomGenerator rng(options.seed);
    const QDate today = options.today.isValid() ? options.today : QDate::currentDate();
    Result result;
    Transaction transaction(db);

    std::vector<Borrower> borrowers;
    {
        const FieldTable<Borrower>& fields = Borrower::fields();
        TableWriter writer(db, fields.name(), fields.writtenColumns());
        for (int i = 0; i < options.borrowers; ++i) {
            Borrower b;
            b.EmpNom = pick(rng, kSurnames).toUpper();
            b.EmpPrenom = pick(rng, kFirstNames);
            const int classIndex = i / 25;
            b.Classe = kLevels.at(classIndex % kLevels.size()) + " " +
                       QChar(char16_t(u'A' + (classIndex / kLevels.size()) % 26));
            b.Niveau = kLevels.at(classIndex % kLevels.size());
            b.NumINE = QStringLiteral("%1").arg(100000000 + i, 10, 10, QLatin1Char('0')) + "AB";
            b.NimImage = QStringLiteral("No_picture.jpg");
            b.Etablissement = QStringLiteral("École Jules Ferry");
            b.Sexe = rng.bounded(2) ? QStringLiteral("F") : QStringLiteral("M");
            b.NbrEmpruntsTotal = int(rng.bounded(40));
            b.NumEmprunteur = writer.insert(fields.values(b));
            borrowers.push_back(b);
        }
        result.borrowers = options.borrowers;
    }

    const FieldTable<Item>& fields = Item::fields();
    TableWriter writer(db, fields.name(), fields.writtenColumns());
    qint64 internal = ItemStore::lastNumLivre(db);
    int titleNumber = 0;
    while (result.copies < options.copies) {
        Item item;
        const bool book = rng.bounded(100) < 93;
        const Publisher& publisher = kPublishers[rng.bounded(int(std::size(kPublishers)))];
        item.Titre = title(rng);
        if (book) {
            item.Type = QStringLiteral("LIVRE");
            item.Isbn13 = isbn13(publisher, ++titleNumber);
            item.Editeur = QString::fromUtf8(publisher.name);
            item.Genre = pick(rng, kGenres);
            item.Pages = QString::number(24 + rng.bounded(300));
        } else {
            item.Type = pick(rng, kOtherTypes);
            item.Isbn13 = QStringLiteral("%1").arg(++internal % 100000, 5, 10, QLatin1Char('0'));
            item.CodeBarres = "*" + item.Isbn13 + "*";
            item.Genre = item.Type;
        }
        item.Auteur = pick(rng, kFirstNames) + " " + pick(rng, kSurnames);
        item.Date_parution = QString::number(1990 + rng.bounded(36));
        item.Images = item.Isbn13 + ".jpg";
        item.LieuRangement = QStringLiteral("No_place.jpg");
        item.Langue = QStringLiteral("francais.txt");
        item.Empruntable = true;
        item.Prix_Client = 4.5 + rng.bounded(200) / 10.0;
        item.Resume = QStringLiteral("Une histoire de ") + pick(rng, kNouns) + ".";
        ++result.titles;

        const int copies = std::min(1 + int(rng.bounded(4)), options.copies - result.copies);
        for (int c = 1; c <= copies; ++c) {
            Item copy = item;
            copy.NbrExemplaire = c;
            copy.MaxExemplaire = c == copies;
            copy.NbreFoisEmprunte = Values::loanCountText(int(rng.bounded(30)));
            if (!borrowers.empty() && rng.bounded(100) < 8) {
                Borrower& b = borrowers[rng.bounded(quint32(borrowers.size()))];
                copy.EmpNom = b.EmpNom;
                copy.EmpPrenom = b.EmpPrenom;
                copy.EmpClasse = b.Classe;
                copy.NumEmprunteur = b.NumEmprunteur;
                copy.DateEmprunt = today.addDays(-int(rng.bounded(45)));
                copy.DateRetour = copy.DateEmprunt.addDays(21);
                ++result.loans;
                if (copy.DateRetour < today)
                    ++result.overdue;
            }
            writer.insert(fields.values(copy));
            ++result.copies;
        }
    }
    db.exec(QStringLiteral("UPDATE Emprunteurs SET NbrEmpruntsEnCours = (SELECT COUNT(*) FROM "
                           "Table1 WHERE Table1.NumEmprunteur = Emprunteurs.NumEmprunteur)"));
    db.exec(QStringLiteral("UPDATE Emprunteurs SET NbrEmpruntsTotal = NbrEmpruntsEnCours WHERE "
                           "NbrEmpruntsTotal < NbrEmpruntsEnCours"));
    transaction.commit();
    return result;
}
