#include "app/Configuration.h"

#include "core/AppPaths.h"
#include "core/Library.h"
#include "core/ProfileFile.h"
#include "core/Prompter.h"

const QStringList& Configuration::loanDurations() {
    static const QStringList durations = {"",        "7 jours", "14 jours", "01 mois", "02 mois",
                                          "03 mois", "06 mois", "09 mois",  "12 mois"};
    return durations;
}

Configuration::Form Configuration::current() const {
    const Settings& s = m_library.settings();
    Form f;
    f.admin = f.adminConfirm = s.adminPassword;
    f.teacher = f.teacherConfirm = s.teacherPassword;
    f.animation = s.animation();
    f.amazon = s.source("Amazonbool");
    f.chasseLivre = s.source("ChasseLivrebool");
    f.bookFinder = s.source("bookfinderbool");
    f.sharedBase = s.source("Bcdbool");
    f.dialogues = s.source("dialoguebool");
    f.decitre = s.source("decitrebool");
    f.accesIE = s.accesIE;
    f.shareImages = s.ftp;
    f.validateAuto = s.validateAuto;
    f.loanDuration = s.loanDuration;
    f.ftpPage = s.ftpPage;
    f.ftpHost = s.ftpHost;
    f.ftpUser = s.ftpUser;
    f.ftpPassword = s.ftpPassword;
    f.mailSender = s.mailSender;
    f.mailPassword = s.mailPassword;
    f.smtpServer = s.smtpServer;
    return f;
}

Configuration::Outcome Configuration::apply(const Form& f) {
    Settings& s = m_library.settings();
    s.setSource("Amazonbool", f.amazon);
    s.setSource("ChasseLivrebool", f.chasseLivre);
    s.setSource("bookfinderbool", f.bookFinder);
    s.setSource("Bcdbool", f.sharedBase);
    s.setSource("dialoguebool", f.dialogues);
    s.setSource("decitrebool", f.decitre);
    s.accesIE = f.accesIE;
    s.animConfig = f.animation ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    s.ftp = f.shareImages;
    s.validateAuto = f.validateAuto;

    Prompter& prompter = m_library.prompter();
    if (f.admin != f.adminConfirm) {
        prompter.warn(m_library.texts().a(A65));
        return Outcome::AdminMismatch;
    }
    if (f.admin.isEmpty()) {
        prompter.warn(m_library.texts().a(A66));
        return Outcome::AdminEmpty;
    }
    if (f.teacher != f.teacherConfirm) {
        prompter.warn(m_library.texts().a(A65));
        return Outcome::TeacherMismatch;
    }
    if (f.teacher.isEmpty())
        return Outcome::TeacherEmpty;

    s.adminPassword = f.admin;
    s.teacherPassword = f.teacher;
    s.loanDuration = f.loanDuration;
    s.ftpPage = f.ftpPage;
    s.ftpHost = f.ftpHost;
    s.ftpUser = f.ftpUser;
    s.ftpPassword = f.ftpPassword;
    s.mailSender = f.mailSender;
    s.mailPassword = f.mailPassword;
    s.smtpServer = f.smtpServer;

    ProfileFile file(m_library.paths().path(AppPaths::Settings));
    file.load();
    const auto set = [&](const QString& section, const QString& key, const QString& value) {
        file.setValue(section, key, value);
    };
    const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    set("Mots de passe", "MDP_Administrateur", f.admin);
    set("Mots de passe", "MDP_Enseignant", f.teacher);
    set("Animation", "AnimConfig", s.animConfig);
    set("Coordonnees", "RNE", s.rne);
    set("Coordonnees", "NOM_Ecole", s.schoolName);
    set("Coordonnees", "VILLE_Ecole", s.town);
    set("Coordonnees", "Academie", Settings::academyOf(s.schoolMail));
    set("Editeur code barres", "NbreColCB", QString::number(s.labelColumns));
    set("Editeur code barres", "EspaceInterCol", QString::number(s.labelColumnSpacing));
    set("Editeur code barres", "EspaceInterLigne", QString::number(s.labelLineSpacing));
    set(QString::fromUtf8("Prêt"), "PretDefautTexte", f.loanDuration);
    set(QString::fromUtf8("Accès Internet IE"), "AccesIE", flag(f.accesIE));
    for (const char* key :
         {"Amazonbool", "ChasseLivreBool", "Rakutenbool", "Bcdbool", "Dialoguebool", "mollatbool",
          "pricebool", "decitrebool", "bookbutlerbool", "bookfinderbool", "kleberbool",
          "editstatbool", "bnfbool", "fnacbool", "chapitrebool", "france_loisirsbool"})
        set(key, key, flag(s.source(key)));
    set("ftpbool", "ftpbool", flag(f.shareImages));
    set("FTP", "LienPageFTP1", f.ftpPage);
    set("FTP", "HoteFTP", f.ftpHost);
    set("FTP", "IdentifiantFTP", f.ftpUser);
    set("FTP", "MDPFTP", f.ftpPassword);
    set("mail", "MailBCDgmailcom", f.mailSender);
    set("mail", "MDPBCD", f.mailPassword);
    set("mail", "SMTPBCD", f.smtpServer);
    QString error;
    if (!file.save(&error))
        prompter.error(
            QStringLiteral("Les réglages n'ont pas pu être enregistrés : %1").arg(error));
    return Outcome::Saved;
}
