#pragma once

#include "core/Outcome.h"
#include "core/ProfileFile.h"

#include <QColor>
#include <QMap>
#include <QString>
#include <QStringList>
#include <initializer_list>

// The settings in force: fichier.ini read once at start, changed by the configuration and
// school panels. Every feature reads these, never the file; this is the only code that reads
// or writes it. Section and key names are written once, in the table of Settings.cpp.
class Settings {
public:
    // The entries of the file other code stores, by name; the table gives section and key.
    enum class Field {
        AdminPassword,
        TeacherPassword,
        AnimConfig,
        Rne,
        SchoolName,
        Town,
        SchoolMail,
        Academy,
        LabelColumns,
        LabelColumnSpacing,
        LabelLineSpacing,
        LabelColour,
        LoanDuration,
        AccesIE,
        Ftp,
        Cinquieme,
        ValidateAuto,
        ValidateReturns,
        FtpPage,
        FtpHost,
        FtpUser,
        FtpPassword,
        MailSender,
        MailPassword,
        SmtpServer,
        GroupedMailProgram,
        Language,
    };

    // Reads fichier.ini into the settings in force. A missing file is created with its
    // first-start values; a file that exists but cannot be read is a failure naming it, and
    // nothing is written over it (its passwords would be lost).
    Outcome open(const QString& path);
    bool isOpen() const { return m_open; }
    // The switches of the file read at the last open whose value could not be read, each named
    // with the default applied; said at start.
    const QStringList& unreadableValues() const { return m_unreadable; }
    // Writes the values in force of `fields` (in this order), then the source switches named
    // in `switches`, then `after`, to the file in one save. Refused when the file was not
    // opened.
    Outcome store(std::initializer_list<Field> fields, const QStringList& switches = {},
                  std::initializer_list<Field> after = {});
    // The language takes effect at the next start: written, not put in force.
    Outcome storeLanguage(const QString& name);
    QString storedLanguage() const;

    // The switches of the bibliographic sources and the shared base, each in the section of
    // its own name: key, value written at first start (none: not written), value when missing
    // or not a number.
    struct Switch {
        const char* key;
        const char* firstStart;
        bool fallback;
    };
    static const QList<Switch>& sourceSwitches();

    // [Mots de passe]
    QString adminPassword;
    QString teacherPassword;
    // [Animation]: animation only for exactly "TRUE"
    QString animConfig;
    bool animation() const { return animConfig == QLatin1String("TRUE"); }
    // [Coordonnees]
    QString rne;
    QString schoolName;
    QString town;
    QString schoolMail;
    QString academy;
    // [Editeur code barres]
    int labelColumns = 0;
    int labelColumnSpacing = 0;
    int labelLineSpacing = 0;
    QColor labelColour = Qt::black;
    // [Prêt]
    QString loanDuration;
    // [Accès Internet IE]
    bool accesIE = false;
    // Sources and shared base, by key (case as in sourceSwitches()).
    QMap<QString, bool> sources;
    bool source(const QString& key) const;
    void setSource(const QString& key, bool on);
    // Remote backup allowed ("Partager les images scannées").
    bool ftp = false;
    QString cinquieme;
    bool validateAuto = false;    // ValideBool
    bool validateReturns = false; // ValideRetourBool
    // [FTP]: the school's own web site
    QString ftpPage;
    QString ftpHost;
    QString ftpUser;
    QString ftpPassword;
    // [mail]: grouped mails
    QString mailSender;
    QString mailPassword;
    QString smtpServer;
    // A program of the school's own choosing that writes the overdue reminders; empty: the
    // program sends them itself.
    QString groupedMailProgram;
    // [Language]
    QString language = QStringLiteral("francais.txt");

    // [Sources]: base address of each bibliographic site and picture host.
    QMap<QString, QString> sourceAddresses;
    QString sourceAddress(const QString& name) const;
    static const QMap<QString, QString>& defaultSourceAddresses();
    QString googleBooksKey; // CleGoogleBooks; none in the code
    // [Programmes] Classor: the Dewey look-up program, which leaves its answer in the clipboard.
    QString deweyProgram;
    // Time-outs of the transfers, in seconds (DelaiConnexion, DelaiPage, DelaiFichier).
    int connectSeconds = 10;
    int pageSeconds = 30;
    int fileSeconds = 60;

    // [ServeurPartage]: the shared book base and the remote backup; empty = not configured.
    struct SharedServer {
        QString webAddress;
        QString ftpHost;
        int ftpPort = 21;
        bool tls = false;
        QString baseUser;
        QString basePassword;
        QString backupUser;
        QString backupPassword;
        bool configured() const { return !webAddress.isEmpty(); }
    } server;

    // [Dossiers]: empty = beside the data folder.
    QString backupsFolder;
    QString coverBankFolder;

    // Reads everything from the file, with the defaults for missing or unreadable values.
    void read(const ProfileFile& file);
    // The text the file holds for a field, as the value in force writes it.
    QString fieldText(Field field) const;
    // The lines of a new fichier.ini, in the order other installations write them.
    static QStringList firstStartLines();

    // Characters 16 to 18 of the school's mail.
    static QString academyOf(const QString& mail);
    // VCL colour names ("clBlack", "clGreen"...) or $00BBGGRR / decimal integers.
    static QColor readColour(const QString& text, const QColor& fallback = Qt::black);
    static QString colourText(const QColor& colour);
    // Integer and switch reading rules of the file.
    static int readInt(const QString& text, int fallback);
    // An inherited switch: on when the value reads as an integer other than 0; anything else
    // ("true", "False") gives the default.
    static bool readSwitch(const QString& text, bool fallback);
    // A switch the program added: True/False, Vrai/Faux, Oui/Non, 1/0 in any case; anything
    // else gives the default (and is named at start).
    static bool readWordSwitch(const QString& text, bool fallback);

private:
    // Saves `file` and makes it the file in force; the file in force is unchanged on failure.
    Outcome saveFile(const ProfileFile& file);
    Outcome notOpen() const;

    ProfileFile m_file;
    bool m_open = false;
    QStringList m_unreadable;
};
