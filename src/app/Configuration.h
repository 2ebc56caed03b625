#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

class Library;
class Settings;

// The configuration panel's behaviour: what its boxes show when it opens and what OK stores.
// Each box is bound to the settings by one row of bindings(); the panel only pairs boxes
// with fields.
class Configuration {
public:
    enum class Field {
        Admin,
        AdminConfirm,
        Teacher,
        TeacherConfirm,
        Animation,
        Amazon,
        ChasseLivre,
        BookFinder,
        SharedBase,
        Dialogues,
        Decitre,
        BnF, // the open catalogues
        OpenLibrary,
        GoogleBooks,
        AccesIE,
        ShareImages, // ftpbool
        ValidateAuto,
        ValidateReturns,
        LoanDuration,
        FtpPage,
        FtpHost,
        FtpUser,
        FtpPassword,
        MailSender,
        MailPassword,
        SmtpServer,
    };
    // A tick box (bool) or a text.
    enum class Kind { Check, Text };
    enum class Stage {
        Shown,  // filled from the settings, never taken back
        Ticked, // taken into force by OK before the passwords are checked
        Typed,  // taken only when the passwords are sound
    };
    struct Binding {
        Field field;
        Kind kind;
        Stage stage;
        std::function<QVariant(const Settings&)> read;
        std::function<void(Settings&, const QVariant&)> write; // empty for Shown
    };
    using Form = QHash<Field, QVariant>;

    enum class Result {
        Saved,
        AdminMismatch,
        AdminEmpty,
        TeacherMismatch,
        TeacherEmpty,
        AdminUnstorable,
        TeacherUnstorable,
        NotStored, // the file could not be written (the message has been shown)
    };

    static const QList<Binding>& bindings();
    // The loan durations offered, the empty choice first.
    static const QStringList& loanDurations();
    // Why a password could not survive fichier.ini (a character Windows-1252 cannot hold,
    // blanks around it); empty when it can.
    static QString unstorablePassword(const QString& password);

    explicit Configuration(Library& library) : m_library(library) {}

    // Every box from the settings in force.
    Form current() const;
    // OK: the ticked boxes become the settings in force, then, when the passwords are sound,
    // the typed values too and everything is written to fichier.ini. A mismatch shows A65 (the
    // panel empties the pair), an empty administrator password A66, a password that the file
    // cannot keep says why; an empty teacher password stops silently.
    Result apply(const Form& form);

private:
    Library& m_library;
};
