/*
 * Keeps the settings in force and is the one path between fichier.ini and the rest of the program.
 * The kEntries table gives the section, key and first-start value of each stored Field. read()
 * fills the members from a ProfileFile through that table, and fieldText() turns them back into
 * text for store(). open() must come first: it loads or creates the file and sets m_open. Only
 * then do store() and storeLanguage() write, each on a copy of m_file that replaces it only after
 * a successful save.
 */
#include "core/Settings.h"

#include "core/ProfileFile.h"
#include "core/TextUtils.h"

#include <climits>
#include <cstdio>
#include <initializer_list>
#include <optional>

namespace {
using F = Settings::Field;

// Every entry of fichier.ini other than the source switches and the [Sources],
// [ServeurPartage] and [Dossiers] sections, in the order a new file lists them. `firstStart`
// is the value written at the first start; nullptr: not written then.
struct Entry {
    F field;
    const char* section;
    const char* key;
    const char* firstStart;
    // The setting in force, for entries kept as text or as a switch (default off); the others
    // are read and written by their own rules.
    QString Settings::*text = nullptr;
    bool Settings::*on = nullptr;
};
// Row order is the line order firstStartLines() writes. Rows with neither a text nor an on member
// (Academy, the label entries, Language) are read and written by name in read() and fieldText().
// Each Field enumerator has exactly one row here.
const Entry kEntries[] = {
    {F::AdminPassword, "Mots de passe", "MDP_Administrateur", "", &Settings::adminPassword},
    {F::TeacherPassword, "Mots de passe", "MDP_Enseignant", "", &Settings::teacherPassword},
    {F::AnimConfig, "Animation", "AnimConfig", "", &Settings::animConfig},
    {F::Rne, "Coordonnees", "RNE", "", &Settings::rne},
    {F::SchoolName, "Coordonnees", "NOM_Ecole", "", &Settings::schoolName},
    {F::Town, "Coordonnees", "VILLE_Ecole", "", &Settings::town},
    {F::SchoolMail, "Coordonnees", "MailEcole", "", &Settings::schoolMail},
    {F::Academy, "Coordonnees", "Academie", ""},
    {F::LabelColumns, "Editeur code barres", "NbreColCB", "0"},
    {F::LabelColumnSpacing, "Editeur code barres", "EspaceInterCol", "0"},
    {F::LabelLineSpacing, "Editeur code barres", "EspaceInterLigne", "0"},
    {F::LabelColour, "Editeur code barres", "NbCouleur", nullptr},
    {F::LoanDuration, "Prêt", "PretDefautTexte", "", &Settings::loanDuration},
    {F::AccesIE, "Accès Internet IE", "AccesIE", "False", nullptr, &Settings::accesIE},
    // the source switches come here in a new file
    {F::Ftp, "ftpbool", "ftpbool", nullptr, nullptr, &Settings::ftp},
    {F::Cinquieme, "cinquieme", "cinquieme", "0", &Settings::cinquieme},
    {F::ValidateAuto, "ValideBool", "ValideBool", "False", nullptr, &Settings::validateAuto},
    {F::ValidateReturns, "ValideRetourBool", "ValideRetourBool", "False", nullptr,
     &Settings::validateReturns},
    {F::FtpPage, "FTP", "LienPageFTP1", nullptr, &Settings::ftpPage},
    {F::FtpHost, "FTP", "HoteFTP", nullptr, &Settings::ftpHost},
    {F::FtpUser, "FTP", "IdentifiantFTP", nullptr, &Settings::ftpUser},
    {F::FtpPassword, "FTP", "MDPFTP", nullptr, &Settings::ftpPassword},
    {F::MailSender, "mail", "MailBCDgmailcom", nullptr, &Settings::mailSender},
    {F::MailPassword, "mail", "MDPBCD", nullptr, &Settings::mailPassword},
    {F::SmtpServer, "mail", "SMTPBCD", nullptr, &Settings::smtpServer},
    {F::GroupedMailProgram, "mail", "ProgrammeMailsGroupes", nullptr,
     &Settings::groupedMailProgram},
    {F::Language, "Language", "Language", "francais.txt"},
};

// A linear search of the table. A Field without a row would reach Q_UNREACHABLE, so a new
// enumerator needs its row.
const Entry& entry(F field) {
    for (const Entry& e : kEntries)
        if (e.field == field)
            return e;
    Q_UNREACHABLE();
}

// Section and key go through UTF-8 because some names carry accents, such as "Prêt"; a missing key
// gives `fallback`.
QString get(const ProfileFile& f, F field, const QString& fallback = QString()) {
    const Entry& e = entry(field);
    return f.value(QString::fromUtf8(e.section), QString::fromUtf8(e.key), fallback);
}

// Switches are written as 1 or 0, which both readSwitch() and switchValue() read back.
QString flag(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// A switch as the file holds it: the words its own lines use ("True", "False"), their French
// forms, or 1 and 0, in any case. Anything else is not read as on or off.
std::optional<bool> switchValue(const QString& raw) {
    // Surrounding blanks are ignored and the whole text must match one word: " oui " gives true,
    // while "2" or "yes" give nothing.
    const QString text = raw.trimmed();
    const auto any = [&text](std::initializer_list<const char*> words) {
        for (const char* word : words)
            if (text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    if (any({"True", "Vrai", "Oui", "1"}))
        return true;
    if (any({"False", "Faux", "Non", "0"}))
        return false;
    return std::nullopt;
}

// The switches this program added to the file: read with the words their own lines use. The
// inherited ones keep their rule (an integer, anything else the default), which the
// first-start lines "true" and the files of other installations rely on.
bool readsWords(const Settings::Switch& s) {
    // The switches with no first-start value are the ones this program added. Every inherited one
    // has a firstStart string and so keeps the integer rule.
    return !s.firstStart;
}

// The added switches whose value is there but cannot be read, each named with the default
// applied.
QStringList unreadableSwitches(const ProfileFile& f) {
    QStringList problems;
    // A value that is missing or only blanks is not reported: it takes the default silently.
    const auto check = [&](const QString& section, const QString& key, bool fallback) {
        const QString value = f.value(section, key);
        if (!value.trimmed().isEmpty() && !switchValue(value))
            problems << QStringLiteral("fichier.ini, [%1] %2=%3 : valeur illisible (True ou "
                                       "False attendu), %4 est appliqué.")
                            .arg(section, key, TextUtils::controlsToBlanks(value),
                                 fallback ? QStringLiteral("True") : QStringLiteral("False"));
    };
    // Each source switch lives in a section named after its own key.
    for (const Settings::Switch& s : Settings::sourceSwitches())
        if (readsWords(s))
            check(QString::fromLatin1(s.key), QString::fromLatin1(s.key), s.fallback);
    // TLS is the one switch outside sourceSwitches() that read() reads with words, so it is
    // checked by hand.
    check(QStringLiteral("ServeurPartage"), QStringLiteral("TLS"), false);
    return problems;
}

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

// Built once, on the first call. Under the integer rule a first-start "true" is not a number, so
// Bcdbool reads as on (its fallback) and Amazonbool as off.
const QList<Settings::Switch>& Settings::sourceSwitches() {
    static const QList<Switch> all = {
        {"AmazonPHPbool", "true", true},
        {"Amazonbool", "true", false},
        {"ChasseLivrebool", "true", false},
        {"Rakutenbool", "true", false},
        {"Worldcatbool", "true", false},
        {"Bcdbool", "true", true},
        {"mollatbool", "false", false},
        {"bookbutlerbool", "true", false},
        {"bookfinderbool", "true", false},
        {"kleberbool", "true", false},
        {"editstatbool", "true", false},
        {"bnfbool", "False", false},
        {"fnacbool", "False", false},
        {"chapitrebool", "False", false},
        {"dialoguebool", "true", false},
        {"pricebool", "False", false},
        {"decitrebool", "False", false},
        {"france_loisirsbool", "False", false},
        // The open catalogues: on while their key is missing, never written at first start.
        {"BnFSRUbool", nullptr, true},
        {"OpenLibrarybool", nullptr, true},
        {"GoogleBooksbool", nullptr, true}};
    return all;
}

// Keys are the names of the [Sources] section. read() keeps only the addresses the file overrides,
// and sourceAddress() falls back to these.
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
        {"GoogleBooks", "https://www.googleapis.com"},
        {"Couvertures", "https://covers.openlibrary.org"}};
    return addresses;
}

// Keys are compared without regard to case, by hand, so "bcdbool" finds "Bcdbool"; an unknown key
// reads as off.
bool Settings::source(const QString& key) const {
    for (auto it = sources.begin(); it != sources.end(); ++it)
        if (it.key().compare(key, Qt::CaseInsensitive) == 0)
            return it.value();
    return false;
}

// An existing key is updated in the case it was stored in, so no second entry differing only in
// case appears; an unknown key is inserted as given.
void Settings::setSource(const QString& key, bool on) {
    for (auto it = sources.begin(); it != sources.end(); ++it)
        if (it.key().compare(key, Qt::CaseInsensitive) == 0) {
            it.value() = on;
            return;
        }
    sources.insert(key, on);
}

// An empty override counts as none; a name found in neither map gives an empty text.
QString Settings::sourceAddress(const QString& name) const {
    const QString own = sourceAddresses.value(name);
    return own.isEmpty() ? defaultSourceAddresses().value(name) : own;
}

// Uses the file's integer rule, so "0x10" gives 16. "3000000000" fits qint64 but not int, so it
// gives `fallback`, as "abc" does.
int Settings::readInt(const QString& text, int fallback) {
    const std::optional<qint64> n = ProfileFile::toInteger(text);
    // A number too large for the setting is as unreadable as a word.
    return n && *n >= INT_MIN && *n <= INT_MAX ? int(*n) : fallback;
}

// Any integer other than 0 is on: "2" and "-1" are on and "0" is off, while words such as "true"
// give `fallback`.
bool Settings::readSwitch(const QString& text, bool fallback) {
    const std::optional<qint64> n = ProfileFile::toInteger(text);
    return n ? *n != 0 : fallback;
}

bool Settings::readWordSwitch(const QString& text, bool fallback) {
    return switchValue(text).value_or(fallback);
}

// Takes three characters from index 15. A mail of 15 characters or fewer gives an empty text; one
// of 16 or 17 gives what remains.
QString Settings::academyOf(const QString& mail) {
    return mail.mid(15, 3);
}

// Names are tried first, without regard to case, so "clred" gives red. Then "$" marks hexadecimal
// and anything else goes through the integer rule, and n is split as TColor: "$000000FF" gives n =
// 255, hence red 255, green 0, blue 0. Negative values and values above 0xFFFFFF give `fallback`.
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

// A colour equal to a named one is written by name. Any other is written as $00BBGGRR in upper
// case, which readColour() reads back: red 0x12, green 0x34, blue 0x56 gives "$00563412".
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

// Table rows with a member are read first, text as it stands and switches by the integer rule with
// off as the default. The remaining values follow their own rules, so an unreadable number or
// colour gets the fallback passed here.
void Settings::read(const ProfileFile& f) {
    for (const Entry& e : kEntries) {
        if (e.text)
            this->*e.text = get(f, e.field);
        else if (e.on)
            this->*e.on = readSwitch(get(f, e.field), false);
    }
    academy = get(f, F::Academy);
    labelColumns = readInt(get(f, F::LabelColumns), 0);
    labelColumnSpacing = readInt(get(f, F::LabelColumnSpacing), 0);
    labelLineSpacing = readInt(get(f, F::LabelLineSpacing), 0);
    labelColour = readColour(get(f, F::LabelColour), Qt::black);
    // Cleared so that only the keys of sourceSwitches() remain after a second read.
    sources.clear();
    for (const Switch& s : sourceSwitches()) {
        const QString key = QString::fromLatin1(s.key);
        const QString value = f.value(key, key);
        sources.insert(key, readsWords(s) ? readWordSwitch(value, s.fallback)
                                          : readSwitch(value, s.fallback));
    }
    // Inserted after the loop, so this wins over whatever the file holds for AmazonPHPbool.
    sources.insert("AmazonPHPbool", true); // the web-service source is always on
    language = get(f, F::Language, "francais.txt");
    // A key that is present but empty gives an empty value rather than the fallback, hence this
    // second check.
    if (language.isEmpty())
        language = QStringLiteral("francais.txt");

    sourceAddresses.clear();
    // Only non-empty overrides are kept, so a blank address in the file still uses the default.
    for (auto it = defaultSourceAddresses().begin(); it != defaultSourceAddresses().end(); ++it) {
        const QString own = f.value("Sources", it.key());
        if (!own.isEmpty())
            sourceAddresses.insert(it.key(), own);
    }
    googleBooksKey = f.value("Sources", "CleGoogleBooks");
    deweyProgram = f.value("Programmes", "Classor");
    connectSeconds = readInt(f.value("Sources", "DelaiConnexion"), 10);
    pageSeconds = readInt(f.value("Sources", "DelaiPage"), 30);
    fileSeconds = readInt(f.value("Sources", "DelaiFichier"), 60);
    // Each time-out is clamped to 1..600 seconds: "0" becomes 1 and "900" becomes 600, while a
    // missing DelaiConnexion gives 10.
    for (int* seconds : {&connectSeconds, &pageSeconds, &fileSeconds})
        *seconds = qBound(1, *seconds, 600);
    server.webAddress = f.value("ServeurPartage", "AdresseWeb");
    server.ftpHost = f.value("ServeurPartage", "HoteFTP");
    server.ftpPort = readInt(f.value("ServeurPartage", "PortFTP"), 21);
    server.tls = readWordSwitch(f.value("ServeurPartage", "TLS"), false);
    server.baseUser = f.value("ServeurPartage", "UtilisateurBase");
    server.basePassword = f.value("ServeurPartage", "MotDePasseBase");
    server.backupUser = f.value("ServeurPartage", "UtilisateurSauvegarde");
    server.backupPassword = f.value("ServeurPartage", "MotDePasseSauvegarde");
    backupsFolder = f.value("Dossiers", "Sauvegardes");
    coverBankFolder = f.value("Dossiers", "BanqueImages");
}

// Fields held in a member come straight from it, and switches come out as 1 or 0. The others are
// formatted here in a form read() reads back.
QString Settings::fieldText(Field field) const {
    const Entry& e = entry(field);
    if (e.text)
        return this->*e.text;
    if (e.on)
        return flag(this->*e.on);
    switch (field) {
    // Not the academy member: the value is taken from the school's mail, so storing it writes what
    // academyOf() gives.
    case F::Academy:
        return academyOf(schoolMail);
    case F::LabelColumns:
        return QString::number(labelColumns);
    case F::LabelColumnSpacing:
        return QString::number(labelColumnSpacing);
    case F::LabelLineSpacing:
        return QString::number(labelLineSpacing);
    case F::LabelColour:
        return colourText(labelColour);
    case F::Language:
        return language;
    default:
        return QString(); // kept as text or as a switch, above
    }
}

Outcome Settings::open(const QString& path) {
    // Cleared first, so a failed load or a failed creation leaves store() refused.
    m_open = false;
    m_file = ProfileFile(path);
    if (const Outcome loaded = m_file.load(); !loaded)
        return Outcome::failure(
            QStringLiteral("Le fichier de réglages %1 existe mais ne peut pas être lu : "
                           "vérifiez ses droits. Pretalis ne le remplace pas.")
                .arg(path),
            loaded.detail());
    // Only a file that does not exist is made with its first-start values.
    if (!m_file.exists()) {
        // Changed on a copy, so m_file changes only if the save of the first-start lines succeeds;
        // a failure returns with the settings still closed.
        ProfileFile created = m_file;
        created.setLines(firstStartLines());
        if (Outcome saved = saveFile(created); !saved)
            return saved;
    }
    // Set before storeLanguage(), which refuses while closed. read() comes after it, so the
    // language read is the one written back.
    m_open = true;
    // An empty language is written back as the default; a file we may not write stays
    // as it is, and the default is used all the same.
    if (get(m_file, F::Language).isEmpty())
        if (const Outcome saved = storeLanguage(QStringLiteral("francais.txt")); !saved)
            std::fprintf(stderr, "%s\n", saved.text().toLocal8Bit().constData());
    read(m_file);
    // A switch written by hand in a way we do not read keeps its default, and is named.
    m_unreadable = unreadableSwitches(m_file);
    for (const QString& problem : m_unreadable)
        std::fprintf(stderr, "%s\n", problem.toLocal8Bit().constData());
    return Outcome::ok();
}

// Adds the path to the save failure. m_file is replaced only after success, so it keeps matching
// what is on disk.
Outcome Settings::saveFile(const ProfileFile& file) {
    if (const Outcome saved = file.save(); !saved)
        return Outcome::failure(
            QStringLiteral("Les réglages n'ont pas pu être enregistrés dans %1.").arg(file.path()),
            saved.detail());
    m_file = file;
    return Outcome::ok();
}

Outcome Settings::store(std::initializer_list<Field> fields, const QStringList& switches,
                        std::initializer_list<Field> after) {
    if (!m_open)
        return notOpen();
    // Changed on a copy: a save that fails leaves nothing for the next one to write.
    ProfileFile file = m_file;
    // Writes the value in force, not the file's, under the row's section and key.
    const auto put = [this, &file](Field field) {
        const Entry& e = entry(field);
        file.setValue(QString::fromUtf8(e.section), QString::fromUtf8(e.key), fieldText(field));
    };
    // Order matters: a key not yet in the file is appended at the end of its section, or its
    // section at the end of the file, in the order of these calls.
    for (Field field : fields)
        put(field);
    // Each source switch goes into the section named by its key, written as 1 or 0 from the map.
    for (const QString& key : switches)
        file.setValue(key, key, flag(source(key)));
    for (Field field : after)
        put(field);
    return saveFile(file);
}

Outcome Settings::storeLanguage(const QString& name) {
    if (!m_open)
        return notOpen();
    ProfileFile file = m_file;
    // Only the file changes; the `language` member keeps the value read until the next open.
    file.setValue("Language", "Language", name);
    return saveFile(file);
}

// The detail names the file's path, which is empty when open() was never called.
Outcome Settings::notOpen() const {
    return Outcome::failure(
        QStringLiteral("Les réglages n'ont pas été lus : ils ne sont pas enregistrés."),
        m_file.path());
}

// What the file holds now, which can differ from the language in force after storeLanguage(); a
// missing key gives the one in force.
QString Settings::storedLanguage() const {
    return get(m_file, F::Language, language);
}

// A section header is written only when the section differs from the previous line's, so
// consecutive rows share one header and a section met again later would get a second one. Rows and
// switches without a first-start value are skipped, so the file starts with "[Mots de passe]",
// "MDP_Administrateur=" and "MDP_Enseignant=".
QStringList Settings::firstStartLines() {
    QStringList lines;
    QString section;
    const auto add = [&](const QString& sectionName, const QString& line) {
        if (sectionName != section)
            lines << QLatin1Char('[') + sectionName + QLatin1Char(']');
        section = sectionName;
        lines << line;
    };
    for (const Entry& e : kEntries) {
        // The source switches go in just before the Ftp row, each under a header of its own key.
        if (e.field == F::Ftp) // the source switches stand before ftpbool
            for (const Switch& s : sourceSwitches())
                if (s.firstStart)
                    add(QString::fromLatin1(s.key),
                        QStringLiteral("%1=%2").arg(QLatin1String(s.key),
                                                    QLatin1String(s.firstStart)));
        if (e.firstStart)
            add(QString::fromUtf8(e.section),
                QString::fromUtf8(e.key) + QLatin1Char('=') + QString::fromUtf8(e.firstStart));
    }
    return lines;
}
