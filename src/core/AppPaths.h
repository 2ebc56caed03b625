#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

// Every path of the data folder goes through here: one canonical spelling per folder and file,
// '/' separators, and existing files found without regard to case (libraries copied from
// Windows keep their own spellings).
class AppPaths {
public:
    // Canonical names, relative to the data folder.
    static constexpr const char* Database = "Test1.bib";
    static constexpr const char* Settings = "fichier.ini";
    static constexpr const char* Journal = "Journal.csv";
    static constexpr const char* FullExport = "Sauvegarde.csv";
    static constexpr const char* Thesaurus = "Thesaurus.txt";
    static constexpr const char* GenreList = "GENRE.TXT";
    static constexpr const char* TypeList = "TYPE.TXT";
    static constexpr const char* OtherTypeList = "TYPE_AUTRE_SUPPORT.TXT";
    static constexpr const char* OtherGenreList = "GENRE_AUTRE_SUPPORT.TXT";
    static constexpr const char* DeweyGlossary = "Dewey_glossaire.csv";
    static constexpr const char* DidYouKnow = "le_saviez_vous.txt";
    static constexpr const char* Publishers = "Editeurs_mini3.csv";
    static constexpr const char* EmergencyLoans = "Emprunts_Urgence.csv";
    static constexpr const char* OfflineList = "hors_connexion.csv";
    static constexpr const char* BookBarcodes = "ISBN.txt";
    static constexpr const char* NotFoundList = "Isbn_non_trouves.csv";
    // The pupils of a class who borrowed nothing today ("0 livre"); the name begins with a blank.
    static constexpr const char* ZeroLoansList = " Emprunteurs_classe.csv";
    static constexpr const char* OverduePage = "Livres_Retard.html";

    static constexpr const char* CoversDir = "livres/Jaquettes";
    static constexpr const char* BooksDir = "livres";
    static constexpr const char* PlacesDir = "Photo_Rangement";
    static constexpr const char* BorrowerPhotosDir = "Photo_emprunteur";
    static constexpr const char* EquipmentPhotosDir = "Photo_Inventaire";
    static constexpr const char* OtherMediaCoversDir = "Photo_Asupport/Jaquettes";
    static constexpr const char* BorrowerFallbackDir = "Photo_emprunteur/Jaquettes";
    static constexpr const char* EquipmentFallbackDir = "Photo_Inventaire/Jaquettes";
    static constexpr const char* CommentsDir = "Commentaires";
    static constexpr const char* HistoryDir = "Historique_emprunt";
    static constexpr const char* ListsDir = "Listes";
    static constexpr const char* CardsDir = "Cartes";
    static constexpr const char* LanguagesDir = "Languages";
    static constexpr const char* DocumentationDir = "Documentation";
    static constexpr const char* ImportExportDir = "Import_Export";
    static constexpr const char* PupilImportDir = "Base_eleve";
    static constexpr const char* ReserveDir = "Reserve";

    static constexpr const char* NoPicture = "No_picture.jpg";
    static constexpr const char* NoPlace = "No_place.jpg";

    // Folders beside the data folder (on the "drive root").
    static constexpr const char* DailyBackupsDir = "Sauvegardes_journalieres";
    static constexpr const char* CoverBankDir = "Banque_images";

    explicit AppPaths(const QString& dataDir, const QString& templateDir = QString());

    // --data-dir, else PRETALIS_HOME, else ~/Pretalis.
    static QString resolveDataDir(const QString& fromCommandLine);
    // The installation template: beside the executable, installed, or the source tree's.
    static QString defaultTemplateDir();

    QString dataDir() const { return m_dataDir; }
    QString driveRoot() const { return m_driveRoot; }
    QString templateDir() const { return m_templateDir; }

    // Path of a name of the data folder ("livres\Jaquettes\X.jpg" or "livres/Jaquettes/X.jpg").
    // Existing components are found without regard to case; missing ones keep the given
    // spelling, so the result is also the path to create.
    QString path(const QString& relative) const;
    QString database() const { return path(Database); }
    QString dailyBackupsDir() const;
    QString coverBankDir() const;
    // The settings may put the backups and the cover bank elsewhere; empty keeps the default.
    void setFolders(const QString& dailyBackups, const QString& coverBank);
    // Every folder of a data folder, in its canonical spelling.
    static const QStringList& folders();

    // Looks `relative` up under `base` without regard to case (see path()).
    QString resolveUnder(const QString& base, const QString& relative) const;

    // A file name built from data (a code, a name, a cover name): a bare name only.
    static bool isSafeFileName(const QString& name);
    // A file or folder name made from data (a borrower's name, a class): separators, control
    // characters and *<>|:?" become "_"; "." and ".." give nothing (empty result).
    static QString nameFrom(const QString& text);
    // Deletes `name` only when it is safe and a regular file directly inside `folder`;
    // never a fallback picture.
    bool removeFileIn(const QString& folder, const QString& name) const;

private:
    QString findEntry(const QString& dir, const QString& name) const;

    QString m_dataDir;
    QString m_driveRoot;
    QString m_templateDir;
    QString m_dailyBackupsDir;
    QString m_coverBankDir;

    // Folder listings by lower-case name, refreshed when the folder changes; keeps misses
    // cheap in folders of many thousands of covers.
    struct Listing {
        QDateTime modified;
        QDateTime listedAt;
        QHash<QString, QString> byLowerName;
    };
    mutable QHash<QString, Listing> m_listings;
};
