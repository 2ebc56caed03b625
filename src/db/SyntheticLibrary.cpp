/*
 * Fills a database with a made-up library inside one transaction. Borrowers are inserted first, so
 * the numbers the database gives them can be copied onto lent items. Titles of books and other
 * media follow, then periodicals with one row per issue, and last two updates that set each
 * borrower's loan counts from the items. Word tables and small helpers build French titles with
 * matching articles and adjectives, and ISBN and barcode text with check digits. One generator,
 * seeded from the options, drives every choice, so the same seed and date repeat the same sequence
 * of values.
 */
#include "db/SyntheticLibrary.h"

#include "core/BarcodeText.h"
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
#include <functional>
#include <iterator>
#include <vector>

namespace {
// A noun with its grammatical gender, which picks both its article and the adjective form that
// agrees with it.
struct Noun {
    const char* word;
    bool feminine;
};
const Noun kNouns[] = {
    {"secret", false},  {"voyage", false},  {"château", false}, {"dragon", false},
    {"jardin", false},  {"forêt", true},    {"trésor", false},  {"mystère", false},
    {"loup", false},    {"île", true},      {"étoile", true},   {"monde", false},
    {"cheval", false},  {"sorcière", true}, {"chat", false},    {"renard", false},
    {"royaume", false}, {"rivière", true},  {"école", true},    {"montagne", true},
    {"pirate", false},  {"ours", false},    {"nuit", true},     {"lune", true},
    {"océan", false},   {"sablier", false}, {"carnet", false},  {"girafe", true},
    {"arbre", false},   {"ogre", false},    {"abeille", true},  {"maison", true}};
struct Adjective {
    const char* masculine;
    const char* feminine;
};
const Adjective kAdjectives[] = {{"perdu", "perdue"},           {"enchanté", "enchantée"},
                                 {"mystérieux", "mystérieuse"}, {"oublié", "oubliée"},
                                 {"magique", "magique"},        {"interdit", "interdite"},
                                 {"sauvage", "sauvage"},        {"endormi", "endormie"},
                                 {"invisible", "invisible"},    {"lointain", "lointaine"},
                                 {"ancien", "ancienne"},        {"secret", "secrète"},
                                 {"glacé", "glacée"},           {"doré", "dorée"},
                                 {"silencieux", "silencieuse"}, {"merveilleux", "merveilleuse"}};
// Each place in two prepositional forms: one follows a noun, the other follows a story about
// someone.
struct Place {
    const char* of; // "Le château de Brocéliande"
    const char* in; // "Les aventures de Léa à Brocéliande"
};
const Place kPlaces[] = {{"de Brocéliande", "à Brocéliande"},   {"de Montmartre", "à Montmartre"},
                         {"de la vallée", "dans la vallée"},    {"de la lagune", "sur la lagune"},
                         {"de Saint-Malo", "à Saint-Malo"},     {"de l'Atlantide", "en Atlantide"},
                         {"de la banquise", "sur la banquise"}, {"de Marseille", "à Marseille"},
                         {"de la savane", "dans la savane"},    {"de la colline", "sur la colline"},
                         {"de Carcassonne", "à Carcassonne"},   {"de l'Ardèche", "en Ardèche"}};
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
    const char* prefix; // the ISBN up to the publisher's own part
};
// Mostly "978-2" codes, as most French books; a few publishers of the newer "979-10" range.
const Publisher kPublishers[] = {{"Gallimard Jeunesse", "978207"},
                                 {"Hachette Jeunesse", "978201"},
                                 {"Nathan", "978209"},
                                 {"Bayard Jeunesse", "9782747"},
                                 {"Milan", "9782745"},
                                 {"L'École des loisirs", "978221"},
                                 {"Casterman", "978220"},
                                 {"Flammarion Jeunesse", "978208"},
                                 {"Pocket Jeunesse", "978226"},
                                 {"Rageot", "9782700"},
                                 {"Actes Sud Junior", "9782742"},
                                 {"Syros", "9782748"},
                                 {"Éditions du Pommier Bleu", "97910352"},
                                 {"La Cabane à Livres", "97910904"}};
const QStringList kPeriodicals = {
    "Les Petits Curieux", "Sciences en herbe",       "Planète Découverte", "Histoire Junior",
    "Lire et rêver",      "Le Journal de la classe", "Nature et Jardins",  "Mon Atelier Créatif"};
const QStringList kGenres = {"Roman",    "Album",          "Documentaire", "Bande dessinée",
                             "Conte",    "Poésie",         "Théâtre",      "Manga",
                             "Policier", "Science-fiction"};
const QStringList kOtherTypes = {"DVD", "CD audio", "Jeu éducatif", "Livre audio"};
const QStringList kLevels = {"CP", "CE1", "CE2", "CM1", "CM2", "6e", "5e", "4e", "3e"};

// Draws an index in [0, size), so each entry is equally likely; every list passed here is one of
// the non-empty tables above.
template <typename T> const T& pick(QRandomGenerator& rng, const QList<T>& list) {
    return list.at(int(rng.bounded(quint32(list.size()))));
}
// The same draw for fixed arrays, whose count N is known at compile time.
template <typename T, std::size_t N> const T& pick(QRandomGenerator& rng, const T (&array)[N]) {
    return array[rng.bounded(quint32(N))];
}

// Decides elision: a word whose first letter, lowered, is any listed plain or accented vowel takes
// "l'"; an empty word never does, and "h" is not listed.
bool startsWithVowel(const QString& word) {
    static const QString vowels = QStringLiteral("aeiouyàâéèêëîïôœù");
    return !word.isEmpty() && vowels.contains(word.at(0).toLower());
}

// The noun with its definite article: "le loup", "la forêt", "l'île".
QString withArticle(const Noun& noun, bool capital) {
    const QString word = QString::fromUtf8(noun.word);
    // Elision wins over gender: "île" is feminine yet gives "l'île", not "la île".
    QString article = startsWithVowel(word) ? QStringLiteral("l'")
                      : noun.feminine       ? QStringLiteral("la ")
                                            : QStringLiteral("le ");
    // Only the article's first letter is raised, so "l'" becomes "L'" and "la " becomes "La ".
    if (capital)
        article[0] = article[0].toUpper();
    return article + word;
}

// "du loup", "de la forêt", "de l'île".
QString ofNoun(const Noun& noun) {
    const QString word = QString::fromUtf8(noun.word);
    if (startsWithVowel(word))
        return QStringLiteral("de l'") + word;
    return (noun.feminine ? QStringLiteral("de la ") : QStringLiteral("du ")) + word;
}

// Keeps drawing until the form that agrees with the noun's gender differs from the noun itself. In
// these tables only the noun "secret" matches an adjective form, so that noun fails on 1 draw in
// 16 and every other noun takes the first draw.
QString agreeing(const Noun& noun, QRandomGenerator& rng) {
    for (;;) {
        const Adjective& a = pick(rng, kAdjectives);
        const char* word = noun.feminine ? a.feminine : a.masculine;
        if (qstrcmp(word, noun.word) != 0) // not "le secret secret"
            return QString::fromUtf8(word);
    }
}

QString title(QRandomGenerator& rng, const Noun& noun) {
    // Six equally likely patterns: 0, 2 and 4 add an agreeing adjective, 1 adds a place, 3 ignores
    // the noun and uses a first name and a place, and the last uses the noun alone.
    switch (rng.bounded(6)) {
    case 0:
        return withArticle(noun, true) + ' ' + agreeing(noun, rng);
    case 1:
        return withArticle(noun, true) + ' ' + QString::fromUtf8(pick(rng, kPlaces).of);
    case 2:
        return pick(rng, kFirstNames) + " et " + withArticle(noun, false) + ' ' +
               agreeing(noun, rng);
    case 3:
        return "Les aventures de " + pick(rng, kFirstNames) + ' ' +
               QString::fromUtf8(pick(rng, kPlaces).in);
    case 4:
        return "L'énigme " + ofNoun(noun) + ' ' + agreeing(noun, rng);
    default:
        return "Mon premier livre sur " + withArticle(noun, false);
    }
}

// Twelve digits: the prefix, then `number` in the remaining places; and the EAN check digit.
QString withCheckDigit(const QString& prefix, qint64 number) {
    // Example: prefix "978207" leaves 6 places and number 42 gives body "978207000042". A number
    // of 10^6 or more wraps through the modulus, so the body always stays twelve digits.
    const int rest = 12 - int(prefix.size());
    qint64 modulus = 1;
    for (int i = 0; i < rest; ++i)
        modulus *= 10;
    const QString body =
        prefix + QStringLiteral("%1").arg(number % modulus, rest, 10, QLatin1Char('0'));
    return body + QString::number(BarcodeText::ean13CheckDigit(body));
}

// The ISBN-10 rule: digits 4 to 12 weighted 10 down to 2; the check is 11 - sum mod 11,
// "0" for 11 and "X" for 10.
QString isbn10(const QString& isbn13) {
    // Example for "9782070000421": digits 2,0,7,0,0,0,0,4,2 weighted 10 down to 2 sum to 92; 92
    // mod 11 is 4, the check is 7, and the result is "2070000427". The 13th digit is never read.
    int sum = 0;
    for (int p = 4; p <= 12; ++p)
        sum += isbn13.at(p - 1).digitValue() * (14 - p);
    const int c = 11 - sum % 11;
    // mid(3, 9) drops the three-digit prefix and the EAN check digit, leaving the nine digits that
    // carry the ISBN-10 check.
    return isbn13.mid(3, 9) + (c == 11   ? QStringLiteral("0")
                               : c == 10 ? QStringLiteral("X")
                                         : QString::number(c));
}

// Asterisks are the start and stop character of Code 39 barcode text.
QString code39(const QString& code) {
    return QLatin1Char('*') + code + QLatin1Char('*');
}
} // namespace

SyntheticLibrary::Result SyntheticLibrary::generate(Database& db, const Options& options) {
    QRandomGenerator rng(options.seed);
    // A default, invalid date falls back to the clock, and every loan date is counted back from
    // this day.
    const QDate today = options.today.isValid() ? options.today : QDate::currentDate();
    Result result;
    // Every insert and both final updates run inside it. An exception before commit() leaves the
    // destructor to roll everything back.
    Transaction transaction(db);

    std::vector<Borrower> borrowers;
    {
        const FieldTable<Borrower>& fields = Borrower::fields();
        TableWriter writer(db, fields.name(), fields.writtenColumns());
        for (int i = 0; i < options.borrowers; ++i) {
            Borrower b;
            b.EmpNom = pick(rng, kSurnames).toUpper();
            b.EmpPrenom = pick(rng, kFirstNames);
            // Twenty-five borrowers per class. For example i = 230 gives classIndex 9, level index
            // 9 % 9 = 0 ("CP") and letter 'A' + 1, so "CP B".
            const int classIndex = i / 25;
            b.Classe = kLevels.at(classIndex % kLevels.size()) + " " +
                       QChar(char16_t(u'A' + (classIndex / kLevels.size()) % 26));
            b.Niveau = kLevels.at(classIndex % kLevels.size());
            // Ten zero-padded digits then "AB"; i = 5 gives "0100000005AB", so the values are
            // distinct within a run.
            b.NumINE = QStringLiteral("%1").arg(100000000 + i, 10, 10, QLatin1Char('0')) + "AB";
            b.NimImage = QStringLiteral("No_picture.jpg");
            b.Etablissement = QStringLiteral("École Jules Ferry");
            b.Sexe = rng.bounded(2) ? QStringLiteral("F") : QStringLiteral("M");
            b.NbrEmpruntsTotal = int(rng.bounded(40));
            // The number the insert returns is kept in b before b is copied into the vector, so a
            // lent item can point at its borrower's row.
            b.NumEmprunteur = writer.insert(fields.values(b));
            borrowers.push_back(b);
        }
        result.borrowers = options.borrowers;
    }

    const FieldTable<Item>& fields = Item::fields();
    TableWriter writer(db, fields.name(), fields.writtenColumns());
    // Copies of a title, numbered in table order, the last one its representative; some lent.
    auto store = [&](const Item& item, int copies, const std::function<void(Item&, int)>& vary) {
        ++result.titles;
        for (int c = 1; c <= copies; ++c) {
            Item copy = item;
            copy.NbrExemplaire = c;
            // Only the last copy is flagged: with 3 copies, copies 1 and 2 get false and copy 3
            // gets true.
            copy.MaxExemplaire = c == copies;
            // A random count of 0 to 29, written as five-digit text such as "00017".
            copy.NbreFoisEmprunte = Values::loanCountText(int(rng.bounded(30)));
            // vary runs before any loan data is added, so per-copy codes are in place whatever the
            // lending step does.
            vary(copy, c);
            // About 8 copies in 100 are lent, and none when the run has no borrowers.
            if (!borrowers.empty() && rng.bounded(100) < 8) {
                Borrower& b = borrowers[rng.bounded(quint32(borrowers.size()))];
                copy.EmpNom = b.EmpNom;
                copy.EmpPrenom = b.EmpPrenom;
                copy.EmpClasse = b.Classe;
                copy.NumEmprunteur = b.NumEmprunteur;
                // Borrowed 0 to 44 days ago and due 21 days later, so a loan is overdue exactly
                // when it is 22 or more days old.
                copy.DateEmprunt = today.addDays(-int(rng.bounded(45)));
                copy.DateRetour = copy.DateEmprunt.addDays(21);
                ++result.loans;
                if (copy.DateRetour < today)
                    ++result.overdue;
            }
            writer.insert(fields.values(copy));
            ++result.copies;
        }
    };
    // Fields shared by books, media and periodicals; each call draws new values.
    auto common = [&](Item& item) {
        item.Auteur = pick(rng, kFirstNames) + " " + pick(rng, kSurnames);
        item.Date_parution = QString::number(1990 + rng.bounded(36));
        item.LieuRangement = QStringLiteral("No_place.jpg");
        item.Langue = QStringLiteral("francais.txt");
        item.Empruntable = true;
        // bounded(200) / 10.0 is 0 to 19.9, so prices run from 4.5 to 24.4 in steps of 0.1.
        item.Prix_Client = 4.5 + rng.bounded(200) / 10.0;
        // The summary draws its own noun, independent of the title's noun.
        item.Resume = QStringLiteral("Une histoire ") + ofNoun(pick(rng, kNouns)) + ".";
    };
    // Titles whose copies differ only in copy number pass this no-op.
    const auto sameForEvery = [](Item&, int) {};

    // One issue in fifty is a periodical's; the rest are books and other media.
    const int periodicalIssues = options.copies / 50;
    // One counter per publisher: each new title takes that publisher's next number, so ISBN bodies
    // never repeat within a run.
    std::vector<qint64> titlesOf(std::size(kPublishers), 0);
    // Internal codes for other media continue from the value ItemStore::lastNumLivre returns.
    qint64 internal = ItemStore::lastNumLivre(db);
    // With 100000 copies, 2000 are kept back for periodical issues and this loop writes exactly
    // 98000.
    while (result.copies < options.copies - periodicalIssues) {
        Item item;
        item.Titre = title(rng, pick(rng, kNouns));
        // One to four copies, clamped so the last title takes only what remains and the total
        // lands exactly on the quota.
        const int copies =
            std::min(1 + int(rng.bounded(4)), options.copies - periodicalIssues - result.copies);
        // 93 titles in 100 are books; the rest are DVDs, CDs, games or audio books with internal
        // codes.
        if (rng.bounded(100) < 93) {
            const int p = int(rng.bounded(quint32(std::size(kPublishers))));
            item.Type = QStringLiteral("LIVRE");
            item.Isbn13 = withCheckDigit(QString::fromLatin1(kPublishers[p].prefix), ++titlesOf[p]);
            // Both ranges have an ISBN-10 form; only "978" codes print in the EAN-13 font.
            item.Isbn10 = isbn10(item.Isbn13);
            // A "978" ISBN goes through the EAN-13 font text; any other, here the "979"
            // publishers, is framed as Code 39.
            item.CodeBarres = item.Isbn13.startsWith(QLatin1String("978"))
                                  ? BarcodeText::ean13FontText(item.Isbn13).value()
                                  : code39(item.Isbn13);
            item.Editeur = QString::fromUtf8(kPublishers[p].name);
            item.Genre = pick(rng, kGenres);
            item.Pages = QString::number(24 + rng.bounded(300));
        } else {
            item.Type = pick(rng, kOtherTypes);
            // Five digits taken modulo 100000, so a counter of 123456 gives "23456".
            item.Isbn13 = QStringLiteral("%1").arg(++internal % 100000, 5, 10, QLatin1Char('0'));
            item.CodeBarres = code39(item.Isbn13);
            item.Genre = item.Type;
        }
        // The image file is named after the code, for example "9782070000421.jpg".
        item.Images = item.Isbn13 + ".jpg";
        common(item);
        store(item, copies, sameForEvery);
    }

    // Each periodical is one title with one row per issue, issues numbered from 1.
    const int periodicals = std::min(periodicalIssues, int(kPeriodicals.size()));
    // At most eight periodicals, one per name. With fewer than 50 copies periodicalIssues is 0,
    // this loop never runs, and the division below is never reached.
    for (int p = 0; p < periodicals; ++p) {
        Item item;
        item.Titre = kPeriodicals.at(p);
        item.Type = QStringLiteral("Revue");
        item.Genre = QStringLiteral("Revue");
        // Prefix "379" leaves 9 places, so periodical 0 gets body "379100000001" and each later
        // one the next number.
        item.Isbn13 = withCheckDigit(QStringLiteral("379"), 100000001 + p);
        common(item);
        // Issues are shared out evenly and the first ones take the remainder: 13 issues over 8
        // titles give 2 each to the first five and 1 each to the last three.
        const int issues = periodicalIssues / periodicals + (p < periodicalIssues % periodicals);
        // Issue 3 gets Isbn10 and CodeBarres "*00003*" and image "<Isbn13>_00003.jpg"; mid(1, 5)
        // strips the asterisks.
        store(item, issues, [](Item& copy, int issue) {
            copy.Isbn10 = code39(QStringLiteral("%1").arg(issue, 5, 10, QLatin1Char('0')));
            copy.CodeBarres = copy.Isbn10;
            copy.Images = copy.Isbn13 + '_' + copy.Isbn10.mid(1, 5) + ".jpg";
        });
    }

    // Sets each borrower's current loans to the number of Table1 rows that carry that borrower's
    // number.
    db.exec(QStringLiteral("UPDATE Emprunteurs SET NbrEmpruntsEnCours = (SELECT COUNT(*) FROM "
                           "Table1 WHERE Table1.NumEmprunteur = Emprunteurs.NumEmprunteur)"));
    // Lifts the random total where it is lower than the current count, so no borrower has fewer
    // loans in all than right now.
    db.exec(QStringLiteral("UPDATE Emprunteurs SET NbrEmpruntsTotal = NbrEmpruntsEnCours WHERE "
                           "NbrEmpruntsTotal < NbrEmpruntsEnCours"));
    // Only now do the generated rows and both updates become permanent.
    transaction.commit();
    return result;
}
