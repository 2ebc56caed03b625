#pragma once

#include "circulation/DeskSupport.h"
#include "db/Borrower.h"
#include "db/Item.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class Library;

// The loan desk without its widgets: what a scan, "Rechercher" and "Emprunter" do to the
// fields of the desk, the catalogue, the borrowers and the journal. The panel copies what the
// user typed into state(), calls one step and shows state() again; a step that must be
// followed by another ("Rechercher" after a borrower's Enter) says so in its result, and the
// panel queues it once the step, and any message box it opened, is over.
class LoanDesk {
public:
    enum class Focus { Unchanged, ItemCode, Issue, Borrower, Surname, Search, Lend };

    using Picture = DeskSupport::Picture;

    struct State {
        // Typed or scanned, and rewritten by the steps.
        QString itemCode;
        QString inventory;
        QString issue;
        QString borrower;
        QString surname;
        QString firstName;
        QString classe;
        QString duration; // the duration choice ("7 jours", "01 mois"...)
        bool batch = false;
        QString batchBorrower;

        // Shown.
        QString title, author, genre, place;
        QString dueDate;         // dd/MM/yyyy
        QString itemBarcode;     // the stored barcode text
        QString borrowerBarcode; // a Code 39 text
        QString loanCount, lateCount;
        Picture cover, photo;
        QList<Picture> thumbnails; // at most four

        bool issueShown = false;
        bool itemShown = false;     // title, author, genre, storage place
        bool namesShown = false;    // surname, first name, class
        bool barcodesShown = false; // item barcode (the borrower's has its own flag)
        bool borrowerBarcodeShown = false;
        bool photoTools = false;
        bool notLendable = false;
        bool commentMark = false;
        bool lendShown = false;
        bool searchShown = true;
        bool itemYellow = false, inventoryYellow = false, issueYellow = false,
             borrowerYellow = false;
        bool dueDateBlue = false;
        bool nameSearch = false;     // between "j'ai oublié mon N°" and its end
        bool emergencyShown = false; // "Emprunt Urgence suivant"
        Focus focus = Focus::Unchanged;
    };

    // What the panel does once the step is over.
    enum class Next {
        Nothing,
        Search,       // run "Rechercher" (queued)
        ReturnDesk,   // "RETPRET" was scanned
        NewBookEntry, // catalogue newBookCode() now
    };

    explicit LoanDesk(Library& library);
    ~LoanDesk();

    State& state() { return m_state; }
    const State& state() const { return m_state; }
    // The code to catalogue after Next::NewBookEntry.
    QString newBookCode() const { return m_newBookCode; }
    // Back from the new-book entry with the stored code: in the item field, today in the date
    // field, the borrower field to scan the card into; nothing else changes.
    void showCatalogued(const QString& code);

    void open();
    Next itemChanged();
    Next itemEnter();
    void issueEnter();
    Next borrowerEnter();
    Next search();
    Next lend();
    void cancel();
    // "Durée du prêt": the due date again, shown in sky blue.
    void recomputeDueDate();
    // "Emprunter" pressed with the keys a scanner typed on the focused button (empty when a
    // person pressed Enter): the same code lends, another code is searched instead.
    Next confirm(const QString& typed);

    // The name search: "j'ai oublié mon N°", "Cherche N°" and the second "Annuler".
    void startNameSearch();
    void runNameSearch();
    void endNameSearch();

    // "Emprunts par lot" ticked or not.
    void setBatch(bool on);
    static QString batchText();

    // Loans written down while the program could not be used, replayed two lines at a time:
    // an item code, then a borrower code. Each pair is searched; the user lends it.
    Next startEmergency(const QStringList& lines);
    Next nextEmergency();

    // The borrower whose photo the desk shows, while the photo tools are offered (they have
    // none yet); the photo taken for them then replaces the placeholder.
    std::optional<qint64> photoBorrower() const {
        return m_state.photoTools ? std::optional<qint64>(m_photoBorrower) : std::nullopt;
    }
    void photoStored(const Picture& photo);

    // "Historique des emprunts": the history folder of the borrower the desk shows, named as
    // the return desk files it. Nothing, and the reason told, without a borrower found by
    // "Rechercher" or without a folder yet; nothing is created.
    std::optional<QString> historyFolder();

    // Whether the last "Rechercher" found both the copy and the borrower.
    bool canLend() const { return m_ready; }
    // The choices of loan length, shortest first.
    static const QStringList& durations();
    // The loan length of a duration choice; empty or unreadable means 7 days.
    static int loanDays(const QString& duration);

private:
    struct Queries;
    Queries& queries();

    void computeDueDate();
    bool resolveSurnamePrefix();
    void situationDisplay();
    // The borrower's loans counted and their first four covers; `loans` when already read.
    void loanSummary(const QList<Item>* loans = nullptr);
    void findBorrower();
    Picture coverOf(const QString& images) const;
    Picture photoOf(qint64 number, const QString& surname, const QString& firstName);
    void clearItemShown();
    void clearBorrowerShown();
    // The borrower number, names, photo, loans and counts: nobody on the desk.
    void clearBorrower();
    void resetAfterLoan();
    std::optional<Item> chooseCopy(bool byInventory);
    void message(const QString& text) const;

    Next takeEmergencyPair(int at);

    Library& m_library;
    std::unique_ptr<Queries> m_queries;
    QStringList m_emergency; // consumed lines are emptied
    State m_state;
    qint64 m_borrowerNumber = 0;
    qint64 m_photoBorrower = 0;
    QDate m_dueDate;
    bool m_ready = false;
    bool m_situationShown = false; // a borrower's situation, without a book, is on the desk
    QString m_newBookCode;
};
