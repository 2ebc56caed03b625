#pragma once

#include <QString>

class Library;

// The school panel's behaviour: look the school up in the official list and store its details.
class SchoolDetails {
public:
    struct School {
        bool found = false;
        QString name, town, mail, academy;
    };
    enum class Result { Saved, NumberMissing, NumberTooShort, NameMissing, NotStored };

    explicit SchoolDetails(Library& library) : m_library(library) {}

    // "Chercher": the number in capitals without blanks; an unknown number shows A70 and A71
    // (the school can still be typed in and saved). Nothing when the number is empty.
    School search(const QString& number);
    // "OK": needs a number of more than 7 characters (A76 otherwise) and a name.
    Result save(const QString& number, const QString& name, const QString& town,
                const QString& mail);

private:
    Library& m_library;
};
