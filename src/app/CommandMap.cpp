/*
 * Holds the two static tables from which the window builds its menus and toolbar, and decides
 * which commands a role may see. A command points to its menu by title string: menu() looks the
 * title up in menus(), and allowed() combines the menu's role with the command's own. A role
 * passes when its integer value is at least the needed one, so the order of Role's enumerators
 * sets the hierarchy.
 */
#include "app/CommandMap.h"

#include "app/MainWindow.h"

#include <cstring>

namespace {
// One-letter role aliases keep each table row short. NoIcon uses SP_CustomBase, the start of the
// custom range rather than a standard pixmap, to mark a row without a toolbar icon.
constexpr Role V = Role::Visitor;
constexpr Role T = Role::Teacher;
constexpr Role A = Role::Administrator;
constexpr QStyle::StandardPixmap NoIcon = QStyle::SP_CustomBase;
} // namespace

const QList<CommandMap::Menu>& CommandMap::menus() {
    // A menu's role applies to every command filed under it, through allowed(). For example, any
    // Teacher-level row placed under "Outils" would still need the administrator.
    static const QList<Menu> all = {{"Fichier", 1, V},
                                    {"Emprunts", 7, V},
                                    {"Livres", 10, T},
                                    {"Autres_supports", 18, T},
                                    {"Inventaire du matériel", 23, T},
                                    {"Emprunteurs", 26, T},
                                    {"Outils", 33, A},
                                    {"Aide", 53, V}};
    return all;
}

const QList<CommandMap::Command>& CommandMap::commands() {
    using W = MainWindow;
    // Menu entries in menu order; toolbar buttons take the order of this table.
    static const QList<Command> all = {
        {nullptr, "Rendre", 0, V, nullptr, "Rendre", 95, QStyle::SP_ArrowBack, false},
        {nullptr, "Emprunter", 0, V, nullptr, "Emprunter", 96, QStyle::SP_ArrowForward, false},
        {"Fichier", "Administrateur", 2, V, &W::login, nullptr, -1, NoIcon, false},
        {"Fichier", "Enseignant", 3, V, &W::login, nullptr, -1, NoIcon, false},
        {"Fichier", "Info base", 5, V, nullptr, nullptr, -1, NoIcon, false},
        {"Fichier", "Language", 6, V, &W::chooseLanguage, nullptr, -1, NoIcon, false},
        {"Fichier", "&Quitter", 4, V, &W::quitProgram, nullptr, -1, NoIcon, false},
        {"Emprunts", "&Emprunter", 8, V, nullptr, nullptr, -1, NoIcon, false},
        {"Emprunts", "&Retours", 9, V, nullptr, nullptr, -1, NoIcon, false},
        {"Livres", "&Nouveaux livres", 11, T, nullptr, "Ajouter des livres", 98,
         QStyle::SP_FileDialogNewFolder, false},
        {"Livres", "&Etiquettes Codebarre", 12, T, nullptr, nullptr, -1, NoIcon, false},
        {"Livres", "Livres sortis", 13, T, nullptr, nullptr, -1, NoIcon, false},
        {"Livres", "Retours en retard", 14, T, nullptr, "Livres en retard", 97,
         QStyle::SP_MessageBoxWarning, false},
        {"Livres", "Rechercher", 15, T, nullptr, "Recherche", 102,
         QStyle::SP_FileDialogContentsView, false},
        {"Livres", "Listes (csv) des livres", 16, T, nullptr, nullptr, -1, NoIcon, false},
        {"Livres", "Catalogue &Html Livre", 17, T, nullptr, nullptr, -1, NoIcon, false},
        {"Autres_supports", "Nouvelle entrée", 19, T, nullptr, "Ajouter d'autres supports", 99,
         QStyle::SP_DriveCDIcon, false},
        {"Autres_supports", "Etiquettes Codebarre", 20, T, nullptr, nullptr, -1, NoIcon, false},
        {"Autres_supports", "Listes (csv) Autres_support", 21, T, nullptr, nullptr, -1, NoIcon,
         false},
        {"Autres_supports", "Catalogue Html Autre _support", 22, T, nullptr, nullptr, -1, NoIcon,
         false},
        {"Inventaire du matériel", "Nouvel objet", 24, T, nullptr,
         "Ajouter des objets à l'inventaire", 100, QStyle::SP_ComputerIcon, false},
        {"Inventaire du matériel", "Catalogue Html inventaire", 25, T, nullptr, nullptr, -1, NoIcon,
         false},
        {"Emprunteurs", "N&ouvel emprunteur", 27, T, nullptr, "Ajouter emprunteurs", 101,
         QStyle::SP_DirHomeIcon, false},
        {"Emprunteurs", "&Importer Onde", 28, A, nullptr, nullptr, -1, NoIcon, false},
        {"Emprunteurs", "Importer Emprunteur .TXT", 29, T, nullptr, nullptr, -1, NoIcon, false},
        {"Emprunteurs", "&Cartes Emprunteurs", 30, T, nullptr, nullptr, -1, NoIcon, false},
        {"Emprunteurs", "Listes (csv) des emprunteurs", 31, T, nullptr, nullptr, -1, NoIcon, false},
        {"Emprunteurs", "Voir tous les livres déjà emprumtés", 32, T, nullptr, nullptr, -1, NoIcon,
         false},
        {"Outils", "Ajouter des N°  à la liste ISBN", 34, A, nullptr, nullptr, -1, NoIcon, false},
        {"Outils", "Importer de la liste N° ISBN", 35, A, nullptr, nullptr, -1, NoIcon, false},
        {"Outils", "Exporter N° ISBN", 36, A, nullptr, nullptr, -1, NoIcon, false},
        {"Outils", "Exporter la bibliothèque", 37, A, nullptr, nullptr, -1, NoIcon, false},
        {"Outils", "Importer une bibliothèque", 38, A, nullptr, nullptr, -1, NoIcon, false},
        {"Outils", "Importer une Bibliothèque de Bcdi3", 39, A, nullptr, nullptr, -1, NoIcon,
         false},
        {"Outils", "&Sauvegarde", 40, A, nullptr, nullptr, -1, NoIcon, false},
        {"Outils", "&Restauration", 41, A, nullptr, nullptr, -1, NoIcon, false},
        {"Outils", "Configuration", 42, A, &W::showConfiguration, nullptr, -1, NoIcon, false},
        {"Outils", "Coordonnées", 43, A, &W::showSchool, nullptr, -1, NoIcon, false},
        {"Outils", "Remettre à zéro le fichier Emprunteurs", 45, A, nullptr, nullptr, -1, NoIcon,
         false},
        {"Outils", "Eléments statistiques", 46, A, nullptr, nullptr, -1, NoIcon, false},
        {"Outils", "Recherche automatique couvertures", 47, A, nullptr, nullptr, -1, NoIcon, false},
        {"Outils", "Inventaire complet et inventaire partiel", 48, A, nullptr, nullptr, -1, NoIcon,
         false},
        {"Outils", "Vérification Base Livre", 49, A, nullptr, nullptr, -1, NoIcon, false},
        {"Outils", "Recherche automatique Résumés", 0, A, nullptr, nullptr, -1, NoIcon, false},
        {"Outils", "Vérification Nom éditeur", 0, A, nullptr, nullptr, -1, NoIcon, false},
        {"Outils", "Vérif_Images", 50, A, nullptr, nullptr, -1, NoIcon, false},
        {"Outils", "Afficher le journal", 51, A, nullptr, nullptr, -1, NoIcon, false},
        {"Outils", "Restaurer infos", 52, A, nullptr, nullptr, -1, NoIcon, false},
        {"Outils", "Import Emprunts_Urgence.csv", 0, A, nullptr, nullptr, -1, NoIcon, false},
        {"Aide", "&Aide", 54, V, &W::showHelp, nullptr, -1, NoIcon, false},
        {"Aide", "Vidéos", 55, V, &W::showVideos, nullptr, -1, NoIcon, false},
        {"Aide", "A propos", 56, V, &W::showAbout, nullptr, -1, NoIcon, false},
        {nullptr, "Pour commencer", 0, V, &W::login, "Pour commencer", 103,
         QStyle::SP_DialogYesButton, true},
        {nullptr, "Pour quitter", 0, V, &W::toolbarExit, "Pour quitter", 104,
         QStyle::SP_DialogCloseButton, false},
    };
    return all;
}

// A null title, as on toolbar-only rows, gives no menu. Otherwise the scan compares string
// contents, not pointers, so a command's menu title must equal a menus() entry exactly, accents
// and case included. An unmatched title also returns nullptr, and allowed() then uses the
// command's role alone.
const CommandMap::Menu* CommandMap::menu(const char* title) {
    if (!title)
        return nullptr;
    for (const Menu& m : menus())
        if (std::strcmp(m.title, title) == 0)
            return &m;
    return nullptr;
}

bool CommandMap::allowed(const Command& command, Role role) {
    // In the table only "Pour commencer" sets this flag; its button is refused as soon as any role
    // above Visitor is set.
    if (command.beforeLoginOnly && role != Role::Visitor)
        return false;
    const Menu* m = menu(command.menu);
    // The stricter of the two roles wins. For "&Importer Onde", the Emprunteurs menu needs Teacher
    // and the row needs Administrator, so needed is Administrator and a Teacher is refused. For
    // "Rendre", there is no menu, so Visitor is enough.
    const Role needed = m && m->role > command.role ? m->role : command.role;
    return int(role) >= int(needed);
}
