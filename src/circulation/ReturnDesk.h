#pragma once

#include "circulation/DeskSupport.h"
#include "db/Borrower.h"
#include "db/Item.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class Library;

// The return desk without its widgets: a scanned copy, who holds it, and "Rangement", which
// ends the loan, journals it, files the cover in the borrower's history and shows where the
// copy goes back. Used as the loan desk is: the panel copies what was typed into state(), runs
// one step, shows state() again and queues what must follow.
class ReturnDesk {
public:
    using Picture = DeskSupport::Picture;
    enum class Focus { Unchanged, ItemCode, Issue, Borrower, Search, Return, Cancel };
    enum class Next {
        Nothing,
        Search, // run "Chercher" (queued)
        // run "Chercher" (queued) through searchToShow(): a click chose what to show, and a
        // click never returns anything
        Show,
        Return,   // run "Rangement" (queued; batch validation)
        LoanDesk, // "RETPRET" was scanned
    };

    // A loan as the desk last showed it (list line n and thumbnail n are loan n).
    struct ShownLoan {
        QString isbn13;
        QString numLivre;
        QString title;
    };

    static constexpr int ListLines = 14;

    struct State {
        QString itemCode, inventory, issue, borrower;
        bool batch = false;

        QString title, author, genre, place;
        QString surname, firstName, classe, dueDate;
        QString holdersCount;
        Picture cover, photo, storagePhoto;
        QList<Picture> thumbnails;   // at most four
        QList<Picture> holderPhotos; // at most five
        QString listHeading;
        QStringList listLines; // at most ListLines
        // What went wrong after the last return, said on the desk without stopping the scans.
        QString notice;

        bool issueShown = false;
        bool itemShown = false;  // title, author, genre, storage place
        bool namesShown = false; // surname, first name, class, due date
        bool listShown = false;
        bool searchShown = true;
        bool returnShown = false;
        bool smallCover = false; // after a return the cover gives way to the storage photo
        bool issueYellow = false, borrowerYellow = false;
        // The rest of the scan now arriving must be swallowed (its Return never confirms).
        bool discardScan = false;
        Focus focus = Focus::Unchanged;
    };

    explicit ReturnDesk(Library& library);
    ~ReturnDesk();

    State& state() { return m_state; }
    const State& state() const { return m_state; }
    // What the borrower history clicks act on.
    const QList<ShownLoan>& shownLoans() const { return m_shownLoans; }
    const QList<qint64>& holderNumbers() const { return m_holderNumbers; }
    QString rememberedBorrower() const { return m_remembered; }

    void open();
    Next itemChanged();
    Next itemEnter();
    void issueEnter();
    Next borrowerEnter();
    Next search();
    void shelve();
    // "Rangement" pressed with the keys a scanner typed on the focused button (empty when a
    // person pressed Enter).
    Next confirm(const QString& typed);
    void cancel();
    // A key typed while "Chercher" has the focus.
    void keyOnSearch();

    // Clicks on what the desk shows, n from 0: list line n, loan thumbnail n, holder photo n.
    // A loan (administrator only) or a holder is put into the fields for "Chercher"; an empty
    // line or picture does nothing.
    Next clickLine(int n);
    Next clickThumbnail(int n);
    Next clickHolderPhoto(int n);
    // "Chercher" after a click: what it finds waits for "Rangement", batch validation or not.
    Next searchToShow();

private:
    struct Queries;
    Queries& queries();

    int showCopies();
    void showOneHolder(const Item& shown, const Item& held);
    void currentLoans();
    void loanSummary(const QString& borrower);
    void clearItem();
    Picture holderPhoto(const Item& row, const QString& line) const;
    bool administrator() const;
    Next prepareLoan(int n);
    Next chooseHolder(int n);
    // The borrower's photo shown; their row when there is one.
    std::optional<Borrower> showBorrowerPhoto(const QString& number);
    void message(const QString& text) const;

    Library& m_library;
    std::unique_ptr<Queries> m_queries;
    State m_state;
    QString m_remembered;
    QList<ShownLoan> m_shownLoans;
    QList<qint64> m_holderNumbers;
};
