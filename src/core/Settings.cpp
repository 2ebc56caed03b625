#include "core/Settings.h"

#include "core/ProfileFile.h"

namespace {
const QString kPasswords = QStringLiteral("Mots de passe");
const QString kSchool = QStringLiteral("Coordonnees");
const QString kLabels = QStringLiteral("Editeur code barres");
const QString kLoan = QString::fromUtf8("Prêt");
const QString kIE = QString::fromUtf8("Accès Internet IE");

struct Colour {
    const char* name;
    QRgb rgb;
};
// The VCL's standard colour names.
const Colour kColours[] = {
    {"clBlack", 0x000000}, {"clMaroon", 0x800000},     {"clGreen", 0x008000},
    {"clOlive", 0x808000}, {"clNavy", 0x000080},       {"clPurple", 0x800080},
    {"clTeal", 0x008080},  {"clGray", 0x808080},       {"clSilver", 0xC0C0C0},
    {"clRed", 0xFF0000},   {"clLime", 0x00FF00},       {"clYellow", 0xFFFF00},
    {"clBlue", 0x0000FF},  {"clFuchsia", 0xFF00FF},    {"clAqua", 0x00FFFF},
    {"clWhite", 0xFFFFFF}, {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xA6CAF0},
    {"clCream", 0xFFFBF0}, {"clMedGray", 0xA0A0A4}};
} // namespace

const QList<Settings::Switch>& Settings::sourceSwitches() {
    static const QList<Switch> all = {
        {"AmazonPHPbool", "true", true},    {"Amazonbool", "true", false},
        {"ChasseLivrebool", "true", false}, {"Rakutenbool", "true", false},
        {"Worldcatbool", "true", false},    {"Bcdbool", "true", true},
        {"mollatbool", "false", false},     {"bookbutlerbool", "true", false},
        {"bookfinderbool", "true", false},  {"kleberbool", "true", false},
        {"editstatbool", "true", false},    {"bnfbool", "False", false},
        {"fnacbool", "False", false},       {"chapitrebool", "False", false},
        {"dialoguebool", "true", false},    {"pricebool", "False", false},
        {"decitrebool", "False", false},    {"france_loisirsbool", "False", false}};
    return all;
}

const QMap<QString, QString>& Settings::defaultSourceAddresses() {
    static const QMap<QString, QString> addresses = {
        {"Amazon", "https://www.amazon.fr"},
        {"ChasseLivre", "https://www.chasse-aux-livres.fr"},
        {"Rakuten", "https://fr.shopping.rakuten.com"},
        {"Worldcat", "https://search.worldcat.org"},
        {"Mollat", "https://www.mollat.com"},
        {"BookButler", "https://www.bookbutler.fr"},
        {"BookFinder", "https://www.bookfinder.com"},
        {"Kleber", "https://www.librairie-kleber.com"},
        {"Editstat", "https://www.edistat.com"},
        {"Bnf", "https://catalogue.bnf.fr"},
        {"Fnac", "https://www.fnac.com"},
        {"Chapitre", "https://www.chapitre.com"},
        {"Dialogues", "https://www.librairiedialogues.fr"},
        {"PriceMinister", "https://fr.shopping.rakuten.com"},
        {"Decitre", "https://www.decitre.fr"},
        {"FranceLoisirs", "https://www.franceloisirs.com"},
        {"OpenLibrary", "https://openlibrary.org"},
        {"Couvertures", "https://covers.openlibrary.org"}};
    return addresses;
}

bool Settings::source(const QString& key) const {
    for (auto it = sources.begin(); it != sources.end(); ++it)
        if (it.key().compare(key, Qt::CaseInsensitive) == 0)
            return it.value();
    return false;
}

void Settings::setSource(const QString& key, bool on) {
    for (auto it = sources.begin(); it != sources.end(); ++it)
        if (it.key().compare(key, Qt::CaseInsensitive) == 0) {
            it.value() = on;
            return;
        }
    sources.insert(key, on);
}

QString Settings::sourceAddress(const QString& name) const {
    const QString own = sourceAddresses.value(name);
    return own.isEmpty() ? defaultSourceAddresses().value(name) : own;
}

int Settings::readInt(const QString& text, int fallback) {
    const std::optional<qint64> n = ProfileFile::toInteger(text);
    return n ? int(*n) : fallback;
}

bool Settings::readSwitch(const QString& text, bool fallback) {
    const std::optional<qint64> n = ProfileFile::toInteger(text);
    return n ? *n != 0 : fallback;
}

QString Settings::academyOf(const QString& mail) {
    return mail.mid(15, 3);
}

QColor Settings::readColour(const QString& raw, const QColor& fallback) {
    const QString text = raw.trimmed();
    for (const Colour& c : kColours)
        if (text.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return QColor(c.rgb);
    bool ok = false;
    qint64 n = 0;
    if (text.startsWith(QLatin1Char('$')))
        n = text.mid(1).toLongLong(&ok, 16);
    else if (const auto v = ProfileFile::toInteger(text)) {
        n = *v;
        ok = true;
    }
    if (!ok || n < 0 || n > 0xFFFFFF)
        return fallback;
    // TColor integers are $00BBGGRR.
    return QColor(int(n & 0xFF), int((n >> 8) & 0xFF), int((n >> 16) & 0xFF));
}

QString Settings::colourText(const QColor& colour) {
    for (const Colour& c : kColours)
        if (QColor(c.rgb) == colour)
            return QString::fromLatin1(c.name);
    return QStringLiteral("$00%1%2%3")
        .arg(colour.blue(), 2, 16, QLatin1Char('0'))
        .arg(colour.green(), 2, 16, QLatin1Char('0'))
        .arg(colour.red(), 2, 16, QLatin1Char('0'))
        .toUpper();
}

void Settings::read(const ProfileFile& f) {
    adminPassword = f.value(kPasswords, "MDP_Administrateur");
    teacherPassword = f.value(kPasswords, "MDP_Enseignant");
    animConfig = f.value("Animation", "AnimConfig");
    rne = f.value(kSchool, "RNE");
    schoolName = f.value(kSchool, "NOM_Ecole");
    town = f.value(kSchool, "VILLE_Ecole");
    schoolMail = f.value(kSchool, "MailEcole");
    academy = f.value(kSchool, "Academie");
    labelColumns = readInt(f.value(kLabels, "NbreColCB"), 0);
    labelColumnSpacing = readInt(f.value(kLabels, "EspaceInterCol"), 0);
    labelLineSpacing = readInt(f.value(kLabels, "EspaceInterLigne"), 0);
    labelColour = readColour(f.value(kLabels, "NbCouleur"), Qt::black);
    loanDuration = f.value(kLoan, "PretDefautTexte");
    accesIE = readSwitch(f.value(kIE, "AccesIE"), false);
    sources.clear();
    for (const Switch& s : sourceSwitches()) {
        const QString key = QString::fromLatin1(s.key);
        sources.insert(key, readSwitch(f.value(key, key), s.fallback));
    }
    sources.insert("AmazonPHPbool", true); // the web-service source is always on
    ftp = readSwitch(f.value("ftpbool", "ftpbool"), false);
    cinquieme = f.value("cinquieme", "cinquieme");
    validateAuto = readSwitch(f.value("ValideBool", "ValideBool"), false);
    validateReturns = readSwitch(f.value("ValideRetourBool", "ValideRetourBool"), false);
    ftpPage = f.value("FTP", "LienPageFTP1");
    ftpHost = f.value("FTP", "HoteFTP");
    ftpUser = f.value("FTP", "IdentifiantFTP");
    ftpPassword = f.value("FTP", "MDPFTP");
    mailSender = f.value("mail", "MailBCDgmailcom");
    mailPassword = f.value("mail", "MDPBCD");
    smtpServer = f.value("mail", "SMTPBCD");
    language = f.value("Language", "Language", "francais.txt");
    if (language.isEmpty())
        language = QStringLiteral("francais.txt");

    sourceAddresses.clear();
    for (auto it = defaultSourceAddresses().begin(); it != defaultSourceAddresses().end(); ++it) {
        const QString own = f.value("Sources", it.key());
        if (!own.isEmpty())
            sourceAddresses.insert(it.key(), own);
    }
    server.webAddress = f.value("ServeurPartage", "AdresseWeb");
    server.ftpHost = f.value("ServeurPartage", "HoteFTP");
    server.ftpPort = readInt(f.value("ServeurPartage", "PortFTP"), 21);
    server.tls = readSwitch(f.value("ServeurPartage", "TLS"), false);
    server.baseUser = f.value("ServeurPartage", "UtilisateurBase");
    server.basePassword = f.value("ServeurPartage", "MotDePasseBase");
    server.backupUser = f.value("ServeurPartage", "UtilisateurSauvegarde");
    server.backupPassword = f.value("ServeurPartage", "MotDePasseSauvegarde");
    backupsFolder = f.value("Dossiers", "Sauvegardes");
    coverBankFolder = f.value("Dossiers", "BanqueImages");
}

QStringList Settings::firstStartLines() {
    QStringList lines = {"[Mots de passe]",
                         "MDP_Administrateur=",
                         "MDP_Enseignant=",
                         "[Animation]",
                         "AnimConfig=",
                         "[Coordonnees]",
                         "RNE=",
                         "NOM_Ecole=",
                         "VILLE_Ecole=",
                         "MailEcole=",
                         "Academie=",
                         "[Editeur code barres]",
                         "NbreColCB=0",
                         "EspaceInterCol=0",
                         "EspaceInterLigne=0",
                         "[" + kLoan + "]",
                         "PretDefautTexte=",
                         "[" + kIE + "]",
                         "AccesIE=False"};
    for (const Switch& s : sourceSwitches())
        lines << QStringLiteral("[%1]").arg(QLatin1String(s.key))
              << QStringLiteral("%1=%2").arg(QLatin1String(s.key), QLatin1String(s.firstStart));
    lines << "[cinquieme]"
          << "cinquieme=0"
          << "[ValideBool]"
          << "ValideBool=False"
          << "[ValideRetourBool]"
          << "ValideRetourBool=False"
          << "[Language]"
          << "Language=francais.txt";
    return lines;
}
