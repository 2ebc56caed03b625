#pragma once

#include "core/Outcome.h"
#include "db/Item.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class Library;

// The lists of copies out and overdue: pages for the browser and semicolon files for a
// spreadsheet, written in the data folder. Pages are built whole in memory and written only
// when complete.
class LoanLists {
public:
    enum class Kind { OutText, OutPictures, OverdueText, OverduePictures };

    // What narrows a list: the class (pages, and the overdue file) and the three boxes, the last
    // one filled winning (number, then title, then borrower).
    struct Filter {
        QString classe;
        QString borrower; // "E12" or "12"
        QString title;    // the start of a title, taken literally
        QString number;   // an Isbn13
    };

    // The mail a copy carries: one checked address, or a value to be put right.
    struct MailValue {
        QString address;      // empty when there is none to use
        bool toCheck = false; // an "@" is there, but not one plain address
    };
    // An overdue copy as the reminders need it.
    struct Overdue {
        Item item;
        QString mail; // one checked address; empty when the copy carries none or one to check
        bool mailToCheck = false;
    };

    explicit LoanLists(Library& library) : m_library(library) {}

    // Repairs what a scanner typed in the borrower and number boxes (written back) and checks
    // the borrower box holds a number.
    static Outcome prepare(Filter& filter);
    // Writes the files of `kind`; the page (and the semicolon file, when the kind has one).
    Outcome write(Kind kind, const Filter& filter);
    // Livre_retard.txt, the school's reminder words: what goes before the title and what goes
    // between the title and the due date (empty when the file is not there).
    QStringList reminderTexts() const;
    // The overdue copies the overdue lists show, in their order.
    QList<Overdue> overdue(const Filter& filter) const;

    QString outCsvPath() const;
    QString outTextPagePath() const;
    QString outPicturesPagePath() const;
    QString overduePagePath() const;
    QString overdueCsvPath() const;
    // The page a kind shows.
    QString pagePath(Kind kind) const;
    // What the panel tells once the files of `kind` are written.
    QString doneMessage(Kind kind) const;

    // Overdue: due before today; no due date is never overdue.
    static bool isOverdue(const QDate& due, const QDate& today);
    // The "ISBN" of the lists: Isbn13, or the first 19 characters of a cover name longer
    // than 17.
    static QString isbnValue(const Item& item);
    // The ISBN-10 of a 13-digit code; empty for anything else.
    static QString isbn10(const QString& isbn13);
    // A mail address as copies carry it, leading "@" and "&" marks of the shared base dropped.
    // The "@" mark only ever goes before a value without an address, so an address after it,
    // several addresses or a misshapen one are to be checked rather than mailed.
    static MailValue mailOf(const QString& stored);
    // The head every list page starts with, and its end.
    static QString pageHead(const QString& title, const QString& heading, const QString& site,
                            bool pictures = false);
    static QString pageEnd();

private:
    QList<Item> rows(Kind kind, const Filter& filter) const;
    // Every borrower's names by number, read once for a page of photos.
    QHash<qint64, QPair<QString, QString>> borrowerNames() const;
    QString coverPath(const Item& item) const;
    QString photoPath(const Item& item, const QHash<qint64, QPair<QString, QString>>& names) const;

    Library& m_library;
};
