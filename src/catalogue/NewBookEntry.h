#pragma once

#include "catalogue/BookLookup.h"
#include "catalogue/BookSave.h"
#include "catalogue/OfflineList.h"
#include "core/PictureFiles.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

class Item;
class Library;

// The desk where books are catalogued, without its widgets: the values of the entry, the
// working state between a scan and the save, and what the panel shows. The panel copies its
// fields into state() before each call and shows state() after it; answers of the look-up that
// come later are announced through the listener.
class NewBookEntry {
public:
    enum class Focus { Unchanged, Scan, Title, Issue };
    // What the panel does once the current step is over (never nested in it).
    enum class Next {
        Nothing,
        Save,       // automatic validation
        NextIsbn,   // the automatic next of an offline list, 100 ms after the save
        ReturnDesk, // "RETPRET"
        LoanDesk    // the book the loan desk asked for is stored: back there with returnedCode()
    };

    struct State {
        NewBook book;
        QString scan;          // the yellow field, as it stands before the key being pressed lands
        QString copiesOfTitle; // "Nombre d'exemplaires de ce livre"
        QString lastNumber;    // "N° dernier livre"
        Picture cover;
        QList<Picture> strip;             // the six most recent covers, the newest last (rightmost)
        Picture latestCover, latestPlace; // the "Compléments" tab: the last book stored
        bool scanShown = true, saveShown = false, clearShown = false, editShown = false,
             manualShown = true, scanModeShown = false, nextShown = false, issueBoxShown = false;
        bool titleRed = false, scanRed = false, issueYellow = false;
        Focus focus = Focus::Unchanged;
    };

    NewBookEntry(Library& library, BookLookup& lookup);
    ~NewBookEntry();
    NewBookEntry(const NewBookEntry&) = delete;
    NewBookEntry& operator=(const NewBookEntry&) = delete;

    State& state() { return m_state; }
    // Called when the entry changed outside a call of the panel (a look-up answered).
    void setListener(std::function<void(Next)> listener) { m_listener = std::move(listener); }
    // Reads what the panel holds into state(), before a late answer is applied.
    void setReader(std::function<void()> reader) { m_reader = std::move(reader); }
    // Shows the cover as soon as it changes, so that a message of the same step (a book not
    // found) is never seen beside the previous book's cover.
    void setCoverView(std::function<void(const Picture&)> view) { m_coverView = std::move(view); }

    // The panel opened (not in offline-list mode): waiting for a code.
    void open();
    // A key pressed in the scan field (Return or Enter: `enter`). True when the key starts the
    // handling of the code (or is ignored) and must not be typed.
    bool key(bool enter);
    // The scan field changed: "VLIDE" saves, "RETPRET" goes to the return desk.
    Next scanChanged();
    // The save button, "VLIDE" and automatic validation.
    Next save();
    void manualEntry();
    void scanMode();
    void edit();
    void clear();
    void stopSearch();
    // "OK" of the issue-number box.
    void issueOk();

    // "Importer de la liste N° ISBN": offline-list mode, the last code in the scan field. False
    // (and told) when the list cannot be read: nothing changes.
    bool importList();
    // "ISBN Suivant": the next code of the list, scanned at once.
    void nextIsbn();
    bool offlineMode() const { return m_offline; }

    // The loan desk met a code nobody has catalogued: it is scanned here, and once stored the
    // loan desk comes back with it.
    void catalogueForLoanDesk(const QString& code);
    // Another panel was opened: a later save must not go back to the loan desk.
    void leaveLoanDeskReturn() { m_loanDeskReturn = false; }
    bool loanDeskReturn() const { return m_loanDeskReturn; }
    QString returnedCode() const { return m_returnedCode; }

    bool busy() const { return m_pending || m_saving; }
    bool found() const { return m_found; }
    bool coverFound() const { return m_coverFound; }

private:
    void handle(const QString& code);
    void newCode();
    void storedOnly(const QString& code);
    void periodical(const QString& code);
    void catalogued(const Item& first);
    void ask(BookLookup::Request request, std::function<Next(const BookLookup::Answer&)> then);
    Next bookAnswered(const BookLookup::Answer& answer);
    Next shown(); // a record is on screen: automatic validation
    void take(const NewBook& found);
    void showCover(const QString& name);
    void fillStrip();
    void notify(Next next);
    void refreshNext();

    Library& m_library;
    BookLookup& m_lookup;
    OfflineList m_list;
    State m_state;
    std::function<void(Next)> m_listener;
    std::function<void()> m_reader;
    std::function<void(const Picture&)> m_coverView;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    bool m_asking = false; // inside BookLookup::find: an answer now is not late
    int m_generation = 0;  // of the request answers belong to
    bool m_found = false, m_coverFound = false, m_stop = false;
    bool m_pending = false, m_saving = false;
    bool m_offline = false;
    bool m_loanDeskReturn = false;
    QString m_returnedCode;
};
