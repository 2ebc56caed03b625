/*
 * Tests how Texts reads a language file as 56 menu lines followed by lists A, B and C. As the
 * checks show, A is indexed from 0 and ends on the line containing ten X, B is indexed from 1 and
 * ends on ten Y, and C is indexed from 0 and ends only on a line that is exactly ten Z; each
 * ending line is stored too, but suppliesC does not count C's. Indexes outside a list read as
 * empty text, lists are cut at their capacity, and the shipped French file must give back every
 * built-in menu text and caption.
 */
#include "core/TextFile.h"
#include "core/Texts.h"
#include "support/LanguageFile.h"
#include "support/TestRegistry.h"

#include <QtTest>

namespace {
// The 56 menu lines as the language file must give them (line 44 is read, not applied).
const std::pair<int, const char*> kMenuLines[] = {
    {1, "Fichier"},
    {2, "Administrateur"},
    {3, "Enseignant"},
    {4, "&Quitter"},
    {5, "Info base"},
    {6, "Language"},
    {7, "Emprunts"},
    {8, "&Emprunter"},
    {9, "&Retours"},
    {10, "Livres"},
    {11, "&Nouveaux livres"},
    {12, "&Etiquettes Codebarre"},
    {13, "Livres sortis"},
    {14, "Retours en retard"},
    {15, "Rechercher"},
    {16, "Listes (csv) des livres"},
    {17, "Catalogue &Html Livre"},
    {18, "Autres_supports"},
    {19, "Nouvelle entrée"},
    {20, "Etiquettes Codebarre"},
    {21, "Listes (csv) Autres_support"},
    {22, "Catalogue Html Autre _support"},
    {23, "Inventaire du matériel"},
    {24, "Nouvel objet"},
    {25, "Catalogue Html inventaire"},
    {26, "Emprunteurs"},
    {27, "N&ouvel emprunteur"},
    {28, "&Importer Onde"},
    {29, "Importer Emprunteur .TXT"},
    {30, "&Cartes Emprunteurs"},
    {31, "Listes (csv) des emprunteurs"},
    {32, "Voir tous les livres déjà emprumtés"},
    {33, "Outils"},
    {34, "Ajouter des N°  à la liste ISBN"},
    {35, "Importer de la liste N° ISBN"},
    {36, "Exporter N° ISBN"},
    {37, "Exporter la bibliothèque"},
    {38, "Importer une bibliothèque"},
    {39, "Importer une Bibliothèque de Bcdi3"},
    {40, "&Sauvegarde"},
    {41, "&Restauration"},
    {42, "Configuration"},
    {43, "Coordonnées"},
    {45, "Remettre à zéro le fichier Emprunteurs"},
    {46, "Eléments statistiques"},
    {47, "Recherche automatique couvertures"},
    {48, "Inventaire complet et inventaire partiel"},
    {49, "Vérification Base Livre"},
    {50, "Vérif_Images"},
    {51, "Afficher le journal"},
    {52, "Restaurer infos"},
    {53, "Aide"},
    {54, "&Aide"},
    {55, "Vidéos"},
    {56, "A propos"},
};
// Entries of list C with the built-in text of the control they caption (C136 captions two
// controls of different texts, "NOM" and "Nom", and is left out).
const std::pair<int, const char*> kCaptions[] = {
    {0, "Titre"},
    {1, "Auteur"},
    {2, "Editeur"},
    {3, "Parution"},
    {4, "Pages"},
    {5, "Reliure"},
    {6, "Prix"},
    {7, "Isbn 13/ N° Livre"},
    {8, "Isbn 10"},
    {9, "Recherche Dewey"},
    {10, "Nom Image"},
    {11, "LieuRangement"},
    {12, "Genre"},
    {13, "Propriétaire de la biblothèque"},
    {14, "Thème / Collection / Regroupement"},
    {16, "Aide"},
    {17, "ISBN Suivant"},
    {23, "Nombre d'exemplaires à enregistrer"},
    {25, "Prévoir d'imprimer le code barre de ce livre"},
    {26, "Titre"},
    {27, "Nombre d'exemplaires de ce livre"},
    {28, "Recherche en cours"},
    {29, "Essentiel"},
    {30, "Compléments"},
    {31, "Tableau"},
    {32, "Isbn13"},
    {33, "Lien pédagogique"},
    {34, "Descripteur1"},
    {35, "Descripteur2"},
    {36, "Descripteur3"},
    {37, "Dewey"},
    {38, "Descripteurs bilan"},
    {39, "LieuRangement"},
    {40, "Type"},
    {41, "Genre"},
    {42, "Propriétaire"},
    {43, "Thème"},
    {44, "Empruntable"},
    {49, "Annuler image recadrée"},
    {50, "Astuce"},
    {51, "numlivre"},
    {52, "Image"},
    {53, "Effacer"},
    {54, "Accés direct au N° ou ISBN / Début du titre"},
    {55, "Chercher/Remplacer"},
    {57, "N° ISBN"},
    {58, "N° Inventaire"},
    {59, "Titre"},
    {60, "Auteur"},
    {61, "Genre"},
    {62, "Lieu rangement"},
    {63, "N° Emprunteur"},
    {64, "Nom"},
    {65, "Prénom"},
    {66, "Classe"},
    {68, "j'ai oublié mon N°"},
    {69, "Cherche N°"},
    {70, "Rechercher"},
    {71, "Annuler"},
    {72, "Annuler"},
    {73, "Emprunter"},
    {74, "Durée du prêt"},
    {75, "Date de retour"},
    {76, "Emprunts par lot"},
    {77, "Nbre livres empruntés"},
    {78, "Nbre livres en retard"},
    {79, "Historique des emprunts"},
    {81, "N° ISBN"},
    {82, "N° Inventaire"},
    {83, "Titre"},
    {84, "Auteur"},
    {85, "Genre"},
    {86, "Lieu Rangement"},
    {87, "N° Empr."},
    {88, "Nom"},
    {89, "Prénom"},
    {90, "Classe"},
    {91, "Date retour"},
    {92, "Chercher"},
    {93, "Rangement"},
    {94, "Annuler"},
    {95, "Rendre"},
    {96, "Emprunter"},
    {97, "Livres en retard"},
    {98, "Ajouter des livres"},
    {99, "Ajouter d'autres supports"},
    {100, "Ajouter des objets à l'inventaire"},
    {101, "Ajouter emprunteurs"},
    {102, "Recherche"},
    {103, "Pour commencer"},
    {104, "Pour quitter"},
    {106, "Cette fonction est particulièrement utile aux livres 'Ecole des loisirs'"},
    {108, "Livres sortis + Images"},
    {110, "Livres en retard + Images (mails groupés)"},
    {111, "Cliquez ici pour mails groupés"},
    {112, "Classes"},
    {113, "Titre livre"},
    {114, "N° Emprunteur"},
    {115, "N° livre"},
    {116, "Mise à jour pages Web"},
    {117, "Listes"},
    {121, "Recherche sur le titre"},
    {122, "Recherche sur les descripteurs"},
    {123, "Recherche sur le résumé"},
    {124, "Recherche Auteurs"},
    {125, "Recherche Thèmes"},
    {126, "Recherche Genre"},
    {127, "Chercher"},
    {128, "Résumé ?"},
    {129, "Descripteurs"},
    {130, "Lieu de Rangement"},
    {131, "1 exemplaire par livre"},
    {132, "Largeur"},
    {133, "Hauteur"},
    {134, "Nombre de  réponses par page"},
    {135, "Menu emprunteurs"},
    {137, "Prénom"},
    {138, "Classe"},
    {139, "Ecole"},
    {140, "Mail"},
    {141, "Lancer un choix automatique d'image"},
    {142, "Ou choisir une image déjà enregistrée"},
    {143, "Ajouter"},
    {144, "Menu CD DVD ...."},
    {145, "Type"},
    {146, "Code barre"},
    {147, "Titre"},
    {148, "Auteur"},
    {149, "Editeur"},
    {150, "Lien HTML"},
    {151, "Ean10"},
    {152, "Prix"},
    {153, "Nombre pages"},
    {154, "Date parution"},
    {155, "Reliure"},
    {156, "Propriétaire"},
    {157, "Nbre Exemplaires"},
    {158, "Rechercher"},
    {159, "Accepter"},
    {160, "Annuler"},
    {161, "Chasse livres"},
    {162, "Prévoir d'imprimer code barre"},
    {163, "Code barre"},
    {164, "* Titre"},
    {165, "Auteur"},
    {166, "Editeur"},
    {167, "* Type"},
    {168, "Genre"},
    {169, "Numéro"},
    {170, "Descripteur"},
    {171, "Résumé"},
    {172, "LieuRangement"},
    {173, "Images"},
    {174, "Photo_rangement"},
    {175, "Nou&veau / Enregistrer"},
    {176, "Empruntable"},
    {177, "Tableau"},
    {178, "Compléments"},
    {179, "Essentiel"},
    {180, "N° ou ISBN / Rétablr affichage"},
    {181, "Inventaire"},
    {182, "N°"},
    {183, "Type"},
    {184, "Genre"},
    {185, "Nom"},
    {186, "Nombre"},
    {187, "Lieu d'usage"},
    {188, "Fichier Photo"},
    {189, "CodeBarre"},
    {190, "Remarques"},
    {191, "Date Emprunt"},
    {192, "Date Retour Envisagee"},
    {193, "Emprunteur"},
    {194, "DateCreation"},
    {195, "Prix"},
    {196, "Proprietaire"},
    {197, "Entretien"},
    {198, "Descripteurs"},
    {199, "Empruntable"},
    {200, "Afficher les cartes emprunteur"},
    {201, "Afficher que les nouvelles cartes emprunteur"},
    {202, "Type"},
    {203, "Année scolaire"},
    {204, "Afficher La classe sur la carte emprunteur"},
    {205, "N° Emprunteur (pour faire une seule carte)"},
    {206, "Hauteur image"},
    {207, "Largeur image"},
    {208, "Nombre  cartes par page"},
    {209, "Faire la liste de tous les livres dans le fichier \"Livres.csv\""},
    {210, "Faire la liste de tous les élèves \"Emprunteurs.csv\""},
    {211, "Faire la liste de tout \"Sauf_Livres.csv\""},
    {212, "Imprimer"},
    {213, "Listes"},
    {214, "Entrez les codes barres des livres dans le champ jaune"},
    {215, "sans valider"},
    {216, "Inventaire partiel par genre"},
    {217, "Les livres en cours d'emprunt considérés comme existants ?"},
    {218, "Suspendre et continuer plus tard"},
    {219, "Inventaire terminé"},
    {220, "4 met des 0 dans nombre d'exemplaires"},
    {221, "Entrez le N° du journal"},
    {222, "Cette fonction sert à stoquer des N° Isbn dans un fichier"},
    {223, "Sauvegarder"},
    {224, "Effet animation"},
    {226, "Validation automatique"},
    {227, "Changez le  mot de passe enseignant"},
    {228, "Veuillez entrer le nouveau mot de passe"},
    {229, "Veuillez confirmer mot de passe"},
    {230, "Changez le  mot de passe administrateur"},
    {231, "Connexion à votre site web"},
    {232,
     "Adresse de la page à mettre à jour  (Ex : la page des livres sortis : /Livres_Sortis.html)"},
    {233, "Hôte"},
    {234, "Identifiant client ftp"},
    {235, "Mot de passe  client ftp"},
    {236, "Editeur code barres"},
    {237, "Nombre colonnes"},
    {238, "Espaces entre colonnes"},
    {239, "Espace entre lignes"},
    {240, "Couleur code barres"},
    {241, "Durée du prêt par défaut"},
    {242, "Bases de données parcourues"},
    {243, "Temps de latence"},
    {244, "Partager les images scannées"},
    {245, "Annuler"},
    {246, "N° RNE"},
    {247, "Ecole"},
    {248, "Ville"},
    {249, "Mail"},
    {250, "Académie"},
    {252, "Chercher"},
    {253, "Annuler"},
    {255, "Nombre de livres à afficher"},
    {256, "Genre 1"},
    {257, "Genre 2"},
    {258, "Genre 3"},
    {259, "Genre 4"},
    {260, "Les Livres les plus lus dans la classe"},
    {261, "Afficher les infos générales"},
    {262, "Afficher la recherche pour des classes"},
    {263, "Commencer la recherche images"},
    {264, "Annuler"},
    {265, "Commencer au  N° ?"},
    {266, "Edition code barre"},
    {267, "Codes barres Livres"},
    {268, "Nombre de colonnes"},
    {269, "Espace entre colonnes"},
    {270, "Espace entre les lignes"},
    {271, "en ordre sur les titres"},
    {272, "en ordre sur LieuRangement"},
    {273, "en ordre sur les N° Isbn13"},
    {274, "en ordre sur les saisies"},
    {275, "Inventaire"},
    {276, "Traitez séparément"},
    {277, "Mise à jour affichage"},
    {278, "Impression"},
    {279, "Aperçu avant impression"},
    {280, "Edition code barre +"},
    {281, "Codes barres Livres +"},
    {282, "Réactualiser l'affichage"},
    {283, "en ordre sur les titres"},
    {284, "en ordre sur LieuRangement"},
    {285, "en ordre sur les N° Isbn13"},
    {286, "en ordre sur les saisies"},
    {287, "Nombre étiquettes / page"},
    {288, "Impression"},
    {289, "Choix Etiquettes"},
};
} // namespace

// Most tests build their lines with TestFiles::languageFile from the three lists as given, so each
// test writes the markers it wants into the lists, and the menu lines come back as menu 1 at one
// end and menu 56 at the other.
class TestTexts : public QObject {
    Q_OBJECT
private slots:
    void listsEndAtTheirMarkers();
    void onlyTheExactLineEndsListC();
    void missingMarkersNeverCrash();
    void listsAreClampedAtTheirCapacity();
    void frenchFileHasEveryList();
};

// Each list here ends on its marker: A after three lines, the third holding ten X amid other
// words; B after its first real entry; C after two captions, with the line after its marker left
// out.
void TestTexts::listsEndAtTheirMarkers() {
    Texts t;
    t.loadLines(TestFiles::languageFile({"zéro", "un", "fin XXXXXXXXXX ici"},
                                        {"b un", "YYYYYYYYYY"},
                                        {"Titre", "Auteur", "ZZZZZZZZZZ", "après"}));
    // menu is indexed from 1, like the line numbers of the file, so these two calls bound the 56
    // menu lines.
    QCOMPARE(t.menu(1), QString("menu 1"));
    QCOMPARE(t.menu(56), QString("menu 56"));
    QCOMPARE(t.a(TextA(0)), QString("zéro"));
    QCOMPARE(t.a(TextA(2)), QString("fin XXXXXXXXXX ici")); // the marker line is stored too
    // Past the marker list A has nothing: index 3 reads as an empty string.
    QCOMPARE(t.a(TextA(3)), QString());
    QCOMPARE(t.b(TextB(1)), QString("b un"));
    // The marker closing B is kept as its entry 2.
    QCOMPARE(t.b(TextB(2)), QString("YYYYYYYYYY"));
    // B is indexed from 1, so index 0 is empty though B has lines.
    QCOMPARE(t.b(TextB(0)), QString());
    QCOMPARE(t.c(1), QString("Auteur"));
    // C keeps its marker line as entry 2, so c alone cannot tell the marker from a caption.
    QCOMPARE(t.c(2), QString("ZZZZZZZZZZ"));
    // après follows C's marker and is not read into C at all.
    QCOMPARE(t.c(3), QString());
    // suppliesC is true only for entries before C's marker.
    QVERIFY(t.suppliesC(1));
    QVERIFY(!t.suppliesC(2)); // the marker is not a caption
    // A negative index and one far past C's end both give empty text instead of failing.
    QCOMPARE(t.a(TextA(-1)), QString());
    QCOMPARE(t.c(400), QString());
}

// C ends only on a line that is exactly ten Z: with a leading blank it is an ordinary caption, and
// the lines after it stay in C.
void TestTexts::onlyTheExactLineEndsListC() {
    Texts t;
    t.loadLines(TestFiles::languageFile({"XXXXXXXXXX"}, {"YYYYYYYYYY"}, {"a", " ZZZZZZZZZZ", "b"}));
    QCOMPARE(t.c(1), QString(" ZZZZZZZZZZ"));
    QCOMPARE(t.c(2), QString("b"));
    QVERIFY(t.suppliesC(2)); // no marker: list C goes to the end of the file
}

// Lists without markers, and a file shorter than the 56 menu lines, still load, and whatever they
// lack reads as empty.
void TestTexts::missingMarkersNeverCrash() {
    Texts t;
    // A has no marker here and B and C are empty: A keeps both lines, B has no entry 1 and C
    // supplies nothing.
    t.loadLines(TestFiles::languageFile({"a0", "a1"}, {}, {}));
    QCOMPARE(t.a(TextA(1)), QString("a1"));
    QCOMPARE(t.b(TextB(1)), QString());
    QVERIFY(!t.suppliesC(0));
    Texts shortFile;
    shortFile.loadLines({"Fichier", "Administrateur"});
    QVERIFY(shortFile.hasMenu(2));
    QVERIFY(!shortFile.hasMenu(3));
    QCOMPARE(shortFile.a(TextA(0)), QString());
}

// Gives list A 320 lines before its marker to show that A stops storing at index 300 yet still
// reads on to its marker, so B and C are found in their places.
void TestTexts::listsAreClampedAtTheirCapacity() {
    QStringList a;
    // a0 to a319, nineteen more than the 301 entries, 0 to 300, that A keeps.
    for (int i = 0; i < 320; ++i)
        a << QStringLiteral("a%1").arg(i);
    a << "XXXXXXXXXX";
    Texts t;
    t.loadLines(TestFiles::languageFile(a, {"b1", "YYYYYYYYYY"}, {"c0"}));
    // a300 is kept and a301 is not: A's capacity is 301 entries, index 0 included.
    QCOMPARE(t.a(TextA(300)), QString("a300"));
    QCOMPARE(t.a(TextA(301)), QString());
    QCOMPARE(t.b(TextB(1)), QString("b1")); // lines past the capacity did not shift list B
    // C also begins where it should, with c0 at index 0.
    QCOMPARE(t.c(0), QString("c0"));
}

// Loads the shipped French file from the template directory named by PRETALIS_TEST_TEMPLATE; with
// that variable unset, the path becomes /Languages/francais.txt from the file system root.
void TestTexts::frenchFileHasEveryList() {
    Texts t;
    QVERIFY(t.load(qEnvironmentVariable("PRETALIS_TEST_TEMPLATE") + "/Languages/francais.txt"));
    // The first and last menu lines bound the 56 read from the file.
    QCOMPARE(t.menu(1), QString("Fichier"));
    QCOMPARE(t.menu(56), QString("A propos"));
    // A spot check: these entries of A, and those of B below, must not be empty; other indexes of
    // A and B are not checked here.
    for (int n : {4, 10, 55, 56, 65, 66, 70, 71, 76, 127, 231, 232, 233, 243})
        QVERIFY2(!t.a(TextA(n)).isEmpty(), qPrintable(QString("A%1").arg(n)));
    for (int n : {1, 2, 33, 34, 40})
        QVERIFY2(!t.b(TextB(n)).isEmpty(), qPrintable(QString("B%1").arg(n)));
    // Only B1's last character is compared, so its wording can change while it stays a question.
    QVERIFY(t.b(TextB(1)).endsWith('?'));
    QCOMPARE(t.c(0), QString("Titre"));
    QCOMPARE(t.c(104), QString("Pour quitter"));
    QCOMPARE(t.c(289), QString("Choix Etiquettes"));
    // The French list C has 290 captions, 0 to 289, and nothing from 290 on is supplied.
    QVERIFY(t.suppliesC(289));
    QVERIFY(!t.suppliesC(290));
    // No index from 0 to 289 is empty, so the French list has no gap.
    for (int n = 0; n <= 289; ++n)
        QVERIFY2(!t.c(n).isEmpty(), qPrintable(QString("C%1").arg(n)));
    // The French file gives every menu and control its built-in caption back.
    for (const auto& [line, caption] : kMenuLines)
        QVERIFY2(t.menu(line) == QString::fromUtf8(caption),
                 qPrintable(QString("menu line %1: %2").arg(line).arg(t.menu(line))));
    for (const auto& [index, caption] : kCaptions)
        QVERIFY2(t.c(index) == QString::fromUtf8(caption),
                 qPrintable(QString("C%1: %2").arg(index).arg(t.c(index))));
}

PRETALIS_TEST(TestTexts)
#include "tst_Texts.moc"
