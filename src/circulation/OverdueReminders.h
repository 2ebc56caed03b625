#pragma once

#include "circulation/LoanLists.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class Library;
class Progress;

// One mail per overdue borrower with an address, listing all their overdue titles and due
// dates, sent with the school's account; or the school's own mailing program when the settings
// name one.
class OverdueReminders {
public:
    struct Reminder {
        qint64 borrower = 0;
        QString name; // "DUPONT Léa (CM2)"
        QString mail;
        QStringList titles; // "Title (due dd/MM/yyyy)"
        QString subject;
        QString body;
    };
    struct Plan {
        QList<Reminder> reminders;
        QStringList withoutMail; // borrowers late but without an address
        QStringList toCheck;     // "name <value> : adresse à vérifier", never mailed
        // One line per mail, then those who get none.
        QStringList preview() const;
    };
    struct Result {
        int sent = 0;
        QStringList failures; // "name <mail> : why"
        bool cancelled = false;
        QString summary() const;
    };

    explicit OverdueReminders(Library& library) : m_library(library) {}

    // The mails the overdue list of `filter` gives; nothing is sent.
    Plan plan(const LoanLists::Filter& filter) const;
    // Sends each mail of `plan`; a failure does not stop the others. The addresses to check
    // are among the failures.
    Result send(const Plan& plan, Progress* progress = nullptr) const;
    // The account must be filled; the message when it is not.
    bool accountReady() const;
    static QString accountMessage();
    // The whole task as the panel runs it: the school's program when one is named, else the
    // account checked, the plan confirmed by `confirm`, the mails sent and a summary told.
    void run(const LoanLists::Filter& filter, const std::function<bool(const Plan&)>& confirm,
             Progress* progress);

private:
    Library& m_library;
};
