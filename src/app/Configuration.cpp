/*
 * Builds one table that ties each configuration field to a read and a write on Settings, then uses
 * it in both directions. current() runs every row's read against the library's settings to fill
 * the panel's form. apply() first writes the Ticked rows, then checks the two password pairs in
 * turn. Only when both pairs pass does it write the Typed rows and ask Settings to store a fixed
 * list of fields and source keys. Shown rows have no write and are never taken back. The helpers
 * in the anonymous namespace build each kind of row from a member pointer or a source key, so each
 * table entry stays one call.
 */
#include "app/Configuration.h"

#include "circulation/LoanDesk.h"

#include "core/Library.h"
#include "core/Prompter.h"
#include "core/TextFile.h"

namespace {
using F = Configuration::Field;
using K = Configuration::Kind;
using S = Configuration::Stage;
using Binding = Configuration::Binding;

// Row for a QString member of Settings: read wraps the member in a QVariant, and write takes the
// variant back with toString().
Binding text(F field, S stage, QString Settings::*member) {
    return {field, K::Text, stage, [member](const Settings& s) { return QVariant(s.*member); },
            [member](Settings& s, const QVariant& v) { s.*member = v.toString(); }};
}

// Row for a bool member; write converts with toBool(), so an invalid variant writes false.
Binding flag(F field, S stage, bool Settings::*member) {
    return {field, K::Check, stage, [member](const Settings& s) { return QVariant(s.*member); },
            [member](Settings& s, const QVariant& v) { s.*member = v.toBool(); }};
}

// Row for one source switch, found by its key string through source() and setSource() rather than
// by a member; it is always a tick box taken at the Ticked stage. Every caller in bindings()
// passes a string literal, so the captured pointer stays valid for the program's life.
Binding source(F field, const char* key) {
    return {field, K::Check, S::Ticked,
            [key](const Settings& s) { return QVariant(s.source(QLatin1String(key))); },
            [key](Settings& s, const QVariant& v) { s.setSource(QLatin1String(key), v.toBool()); }};
}

// Read-only row for a confirmation box: it shows the same member as its partner box and has an
// empty write, which apply() never calls because it writes only Ticked and Typed rows.
Binding shown(F field, QString Settings::*member) {
    return {
        field, K::Text, S::Shown, [member](const Settings& s) { return QVariant(s.*member); }, {}};
}
} // namespace

// Built once, on the first call, as a function-local static shared by every Configuration; apply()
// writes the rows in this order.
const QList<Binding>& Configuration::bindings() {
    static const QList<Binding> all = {
        text(F::Admin, S::Typed, &Settings::adminPassword),
        shown(F::AdminConfirm, &Settings::adminPassword),
        text(F::Teacher, S::Typed, &Settings::teacherPassword),
        shown(F::TeacherConfirm, &Settings::teacherPassword),
        {F::Animation, K::Check, S::Ticked,
         [](const Settings& s) { return QVariant(s.animation()); },
         [](Settings& s, const QVariant& v) {
             // The box is read through animation() but written as the text TRUE or FALSE into
             // animConfig.
             s.animConfig = v.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
         }},
        source(F::Amazon, "Amazonbool"),
        source(F::ChasseLivre, "ChasseLivrebool"),
        source(F::BookFinder, "bookfinderbool"),
        source(F::SharedBase, "Bcdbool"),
        source(F::Dialogues, "dialoguebool"),
        source(F::Decitre, "decitrebool"),
        source(F::BnF, "BnFSRUbool"),
        source(F::OpenLibrary, "OpenLibrarybool"),
        source(F::GoogleBooks, "GoogleBooksbool"),
        flag(F::AccesIE, S::Ticked, &Settings::accesIE),
        flag(F::ShareImages, S::Ticked, &Settings::ftp),
        flag(F::ValidateAuto, S::Ticked, &Settings::validateAuto),
        {F::ValidateReturns,
         K::Check,
         S::Shown,
         [](const Settings& s) { return QVariant(s.validateReturns); },
         {}},
        text(F::LoanDuration, S::Typed, &Settings::loanDuration),
        text(F::FtpPage, S::Typed, &Settings::ftpPage),
        text(F::FtpHost, S::Typed, &Settings::ftpHost),
        text(F::FtpUser, S::Typed, &Settings::ftpUser),
        text(F::FtpPassword, S::Typed, &Settings::ftpPassword),
        text(F::MailSender, S::Typed, &Settings::mailSender),
        text(F::MailPassword, S::Typed, &Settings::mailPassword),
        text(F::SmtpServer, S::Typed, &Settings::smtpServer),
    };
    return all;
}

const QStringList& Configuration::loanDurations() {
    // The empty choice is put in front of LoanDesk's list, so index 0 means no duration and the
    // list is one longer than LoanDesk::durations(); it is built once.
    static const QStringList durations = QStringList{QString()} + LoanDesk::durations();
    return durations;
}

// Checks blanks before the encoding, so "abc " reports the blanks even if it also held an
// unencodable character; only the first reason found is returned.
QString Configuration::unstorablePassword(const QString& password) {
    if (password != password.trimmed())
        return QStringLiteral("Un mot de passe ne peut ni commencer ni finir par un espace : il "
                              "ne serait plus reconnu au prochain démarrage.");
    // Round trip through code page 1252: a character that encoding cannot hold does not come back
    // as itself, so the decoded text differs from the password.
    if (TextFile::decodeCp1252(TextFile::encodeCp1252(password)) != password)
        return QStringLiteral("Ce mot de passe contient un caractère que le fichier de réglages "
                              "ne sait pas garder : choisissez des lettres, chiffres et signes "
                              "courants.");
    return QString();
}

Configuration::Form Configuration::current() const {
    // Every row is read, Shown rows included, so the form holds one entry per Field; nothing in
    // the settings changes.
    Form form;
    for (const Binding& b : bindings())
        form.insert(b.field, b.read(m_library.settings()));
    return form;
}

// Order matters here: the tick boxes take effect even when the passwords are then refused, while
// the typed texts and the file write wait until both pairs pass.
Configuration::Result Configuration::apply(const Form& form) {
    Settings& s = m_library.settings();
    for (const Binding& b : bindings())
        if (b.stage == Stage::Ticked && form.contains(b.field))
            b.write(s, form.value(b.field));

    Prompter& prompter = m_library.prompter();
    const QString admin = form.value(F::Admin).toString();
    const QString teacher = form.value(F::Teacher).toString();
    // Each pair is checked for a mismatch first, then for emptiness, then for storability. The
    // first failing check returns, so at most one message is shown and no typed value is written.
    if (admin != form.value(F::AdminConfirm).toString()) {
        prompter.warn(m_library.texts().a(A65));
        return Result::AdminMismatch;
    }
    if (admin.isEmpty()) {
        prompter.warn(m_library.texts().a(A66));
        return Result::AdminEmpty;
    }
    if (const QString why = unstorablePassword(admin); !why.isEmpty()) {
        prompter.warn(why);
        return Result::AdminUnstorable;
    }
    if (teacher != form.value(F::TeacherConfirm).toString()) {
        prompter.warn(m_library.texts().a(A65));
        return Result::TeacherMismatch;
    }
    // An empty teacher password returns with no message; the ticked values are already in force
    // but nothing is written to the file.
    if (teacher.isEmpty())
        return Result::TeacherEmpty;
    if (const QString why = unstorablePassword(teacher); !why.isEmpty()) {
        prompter.warn(why);
        return Result::TeacherUnstorable;
    }

    // Reached only when both pairs are sound; the Typed rows include the passwords themselves, the
    // loan duration and the server and mail texts.
    for (const Binding& b : bindings())
        if (b.stage == Stage::Typed && form.contains(b.field))
            b.write(s, form.value(b.field));

    using SF = Settings::Field;
    // In the order other installations write them; "Validation automatique" stays in force
    // until the program ends and is not stored.
    const Outcome stored =
        s.store({SF::AdminPassword, SF::TeacherPassword, SF::AnimConfig, SF::Rne, SF::SchoolName,
                 SF::Town, SF::Academy, SF::LabelColumns, SF::LabelColumnSpacing,
                 SF::LabelLineSpacing, SF::LoanDuration, SF::AccesIE},
                {"Amazonbool", "ChasseLivreBool", "Rakutenbool", "Bcdbool", "Dialoguebool",
                 "mollatbool", "pricebool", "decitrebool", "bookbutlerbool", "bookfinderbool",
                 "kleberbool", "editstatbool", "bnfbool", "fnacbool", "chapitrebool",
                 "france_loisirsbool", "BnFSRUbool", "OpenLibrarybool", "GoogleBooksbool"},
                {SF::Ftp, SF::FtpPage, SF::FtpHost, SF::FtpUser, SF::FtpPassword, SF::MailSender,
                 SF::MailPassword, SF::SmtpServer});
    // A failed store shows its message and returns NotStored; the values already written into the
    // in-memory settings are not reverted here.
    if (!stored) {
        prompter.error(stored.text());
        return Result::NotStored;
    }
    return Result::Saved;
}
