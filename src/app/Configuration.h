#pragma once

#include <QString>

class Library;

// The configuration panel's behaviour: what its boxes show when it opens and what OK stores.
class Configuration {
public:
    struct Form {
        QString admin, adminConfirm, teacher, teacherConfirm;
        bool animation = false;
        bool amazon = false, chasseLivre = false, bookFinder = false, sharedBase = false;
        bool dialogues = false, decitre = false, accesIE = false;
        bool shareImages = false; // ftpbool
        bool validateAuto = false;
        QString loanDuration;
        QString ftpPage, ftpHost, ftpUser, ftpPassword;
        QString mailSender, mailPassword, smtpServer;
    };

    enum class Outcome { Saved, AdminMismatch, AdminEmpty, TeacherMismatch, TeacherEmpty };

    // The loan durations offered, the empty choice first.
    static const QStringList& loanDurations();

    explicit Configuration(Library& library) : m_library(library) {}

    // Every box from the settings in force.
    Form current() const;
    // OK: the boxes become the settings in force, then, when the passwords are sound, every
    // value is written to fichier.ini. A mismatch shows A65 (the panel empties the pair), an
    // empty administrator password A66; an empty teacher password stops silently.
    Outcome apply(const Form& form);

private:
    Library& m_library;
};
