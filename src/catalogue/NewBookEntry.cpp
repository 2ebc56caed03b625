/*
 * Holds the logic of the cataloguing panel, without its widgets. A code typed into State::scan
 * goes through key() and handle(), then down one of four paths: article, stored-only, periodical
 * (waiting for an issue number) or book. Each path fills State, and where a source is needed it
 * calls ask(), which forwards the request to BookLookup and applies the answer later through a
 * callback. Answers are dropped once the entry is destroyed (m_alive) or cleared (m_generation).
 * The panel shows state() after each call and acts on the returned Next. In offline-list mode,
 * codes come from OfflineList, which drops each shown code once it is scanned.
 */
#include "catalogue/NewBookEntry.h"

#include "catalogue/Codes.h"
#include "core/AppPaths.h"
#include "core/Library.h"
#include "core/Prompter.h"
#include "core/TextIds.h"
#include "db/Database.h"
#include "db/ItemStore.h"
#include "db/Statement.h"

#include <QFileInfo>
#include <QScopeGuard>

namespace {
using Answer = BookLookup::Answer;
using Kind = BookLookup::Kind;

QString jpg(const QString& name) {
    return name + QStringLiteral(".jpg");
}

// An empty string counts as all digits; key() reaches scannedLooking only with at least 13
// characters.
bool allDigits(const QString& text) {
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// A scanner on a French layout types the digit row without Shift: digits alone, or row
// characters alone. Anything else was typed by hand and waits for Enter.
bool scannedLooking(const QString& text) {
    // For example, "9782070368228" is taken as scanned at once.
    if (allDigits(text))
        return true;
    // Digits mixed with other characters can only come from typing by hand.
    for (const QChar c : text)
        if (c.isDigit())
            return false;
    // Digit-row characters count as scanned only when the repair turns every one of them into a
    // digit.
    return allDigits(Codes::keyboardRowRepair(text));
}

} // namespace

NewBookEntry::NewBookEntry(Library& library, BookLookup& lookup)
    : m_library(library), m_lookup(lookup), m_list(library.paths()) {}

// Resetting m_alive expires the weak_ptr captured by ask(), so a callback that still runs returns
// at once. The look-up is stopped only while a request is outstanding.
NewBookEntry::~NewBookEntry() {
    // An answer that comes after the entry is gone goes nowhere.
    m_alive.reset();
    if (m_pending)
        m_lookup.stop();
}

void NewBookEntry::notify(Next next) {
    if (m_listener)
        m_listener(next);
}

// Outside offline-list mode, nextShown is left as it is.
void NewBookEntry::refreshNext() {
    // "ISBN Suivant" is hidden while a code is handled, and shown again while the list has one.
    if (m_offline)
        m_state.nextShown = !m_pending && m_list.hasNext();
}

void NewBookEntry::open() {
    State& s = m_state;
    s.manualShown = true;
    s.scanModeShown = false;
    s.issueBoxShown = false;
    s.nextShown = false;
    s.scanShown = true;
    s.focus = Focus::Scan;
    // Loads the last book number and the cover strip shown while waiting.
    fillStrip();
}

void NewBookEntry::showCover(const QString& name) {
    // Shops serve two known placeholder pictures (3241 and 7794 bytes) when they have no cover.
    const QString covers = QString::fromLatin1(AppPaths::CoversDir);
    const QFileInfo file(m_library.paths().path(covers + QLatin1Char('/') + name));
    // A cover is shown only when its name is a safe file name, the file is a regular file, and its
    // size matches neither placeholder; anything else shows NoPicture.
    const bool shown = AppPaths::isSafeFileName(name) && file.isFile() && file.size() != 3241 &&
                       file.size() != 7794;
    m_state.cover = {covers, shown ? name : QString::fromLatin1(AppPaths::NoPicture), {}};
    // The view is called at once, before any message the caller prompts next.
    if (m_coverView)
        m_coverView(m_state.cover);
}

void NewBookEntry::fillStrip() {
    State& s = m_state;
    Database& db = m_library.db();
    s.lastNumber = QString::number(ItemStore::lastNumLivre(db));
    // The six last book rows, from the primary key: as quick at 100,000 copies as at 10.
    Statement last(db, QStringLiteral("SELECT Images, Titre, LieuRangement FROM Table1 "
                                      "WHERE Type = 'LIVRE' ORDER BY NumLivre DESC LIMIT 6"));
    // Rows arrive newest first and each is prepended, so rows 106 down to 101 leave the strip as
    // 101 to 106, with the newest last.
    s.strip.clear();
    bool newest = true;
    while (last.next()) {
        Picture picture = PictureFiles::cover(m_library.paths(), last.text(0));
        picture.hint = last.text(1).left(50);
        s.strip.prepend(picture);
        // Only the first row, the highest NumLivre, fills the "Compléments" pictures.
        if (newest) {
            s.latestCover = picture;
            const QString place = last.text(2);
            const QString places = QString::fromLatin1(AppPaths::PlacesDir);
            const bool placeShown =
                AppPaths::isSafeFileName(place) &&
                QFileInfo(m_library.paths().path(places + QLatin1Char('/') + place)).isFile();
            s.latestPlace = {
                places, placeShown ? place : QString::fromLatin1(AppPaths::NoPlace), {}};
            newest = false;
        }
    }
}

bool NewBookEntry::key(bool enter) {
    // While busy, returning true swallows the key, so nothing is typed into the field.
    if (busy())
        return true; // a look-up or a save runs: the scan is not taken
    const QString code = Codes::trim(m_state.scan);
    // An empty field swallows Enter and lets any other key be typed.
    if (code.isEmpty())
        return enter;
    const bool article = Codes::isArticleCode(code);
    // Without Enter, article codes and scanner-looking text of at least 13 characters start at
    // once; anything else waits for Enter.
    if (!enter && !article && !(code.size() >= 13 && scannedLooking(code)))
        return false;
    handle(article ? code.toUpper() : code);
    // handle() may have started a look-up, so the "ISBN Suivant" button is shown or hidden again.
    refreshNext();
    return true;
}

NewBookEntry::Next NewBookEntry::scanChanged() {
    const QString text = Codes::trim(m_state.scan).toUpper();
    // The save card is cleared even while busy; it saves only when idle.
    if (text == QLatin1String("VLIDE")) {
        m_state.scan.clear();
        return busy() ? Next::Nothing : Next::Save;
    }
    if (Codes::isSwitchCard(text)) {
        m_state.scan.clear();
        return Next::ReturnDesk;
    }
    return Next::Nothing;
}

void NewBookEntry::newCode() {
    State& s = m_state;
    NewBook& b = s.book;
    // Only per-book fields are cleared: code and isbn10 are set next by handle(), and place,
    // genre, owner and theme stay as they were.
    for (QString* field :
         {&b.title, &b.author, &b.date, &b.publisher, &b.pages, &b.binding, &b.price, &b.issue,
          &b.summary, &b.dewey, &b.images, &b.sourceCoverName, &b.language, &b.barcode})
        field->clear();
    b.print = false;
    b.scannerMark = false;
    m_found = m_coverFound = m_stop = false;
    s.titleRed = s.scanRed = s.issueYellow = false;
    s.issueBoxShown = false;
    if (m_offline)
        s.nextShown = false;
    showCover(QString()); // the previous book's cover goes with its fields
}

void NewBookEntry::handle(const QString& code) {
    State& s = m_state;
    const Texts& texts = m_library.texts();
    // The book on screen would be lost.
    if (!Codes::trim(s.book.title).isEmpty() &&
        !m_library.prompter().confirm(texts.b(B6), texts.b(B7))) {
        s.scan.clear();
        s.focus = Focus::Scan;
        m_loanDeskReturn = false;
        return;
    }
    newCode();
    // The code the import showed leaves the list once it is scanned.
    if (const Outcome taken = m_offline ? m_list.taken(code) : Outcome::ok(); !taken)
        m_library.prompter().error(taken.text());

    if (Codes::isArticleCode(code)) {
        // The article code serves both as code and as isbn10. The binding is EBOOK unless a source
        // gives another.
        s.book.code = s.book.isbn10 = code;
        s.book.binding = QStringLiteral("EBOOK");
        s.book.barcode = Codes::code39Text(code);
        s.scan.clear();
        s.saveShown = s.clearShown = s.editShown = true;
        s.focus = Focus::Title;
        ask({Kind::Article, code, {}}, [this](const Answer& a) {
            if (a.found) {
                take(a.book);
                if (m_state.book.binding.trimmed().isEmpty())
                    m_state.book.binding = QStringLiteral("EBOOK");
            }
            m_coverFound = a.coverFound;
            // The cover is looked for under the code's own name, whether or not the book was
            // found.
            showCover(jpg(m_state.book.code));
            return Next::Nothing;
        });
        return;
    }

    const Codes::Prepared p = Codes::prepareScan(code);
    if (!p.failed.isEmpty()) {
        m_library.prompter().error(texts.a(A244) + p.failed);
        s.scan.clear();
        s.focus = Focus::Scan;
        return;
    }
    if (p.kind == Codes::Kind::Stored) {
        storedOnly(p.code);
        return;
    }
    // Codes of any other length are dropped from the field without a message.
    if (p.code.size() != 13 && p.code.size() != 10) {
        s.scan.clear();
        return;
    }
    if (p.kind == Codes::Kind::Periodical) {
        periodical(p.code);
        return;
    }

    s.book.code = p.code;
    s.book.isbn10 = p.isbn10;
    // An empty barcode is used when no stored barcode text can be made.
    s.book.barcode = Codes::storedBarcodeText(p.code, p.isbn10).value_or(QString());
    s.scan.clear();
    const QList<Item> stored = ItemStore::findByCode(m_library.db(), p.code);
    s.copiesOfTitle = QString::number(stored.size());
    // Already catalogued: the first stored copy fills the record, and only a missing cover is
    // asked of the sources. An unsafe own name is shown directly, and showCover turns it into
    // NoPicture.
    if (!stored.isEmpty()) {
        s.book.print = true;
        catalogued(stored.first());
        const QString own = jpg(s.book.code);
        if (QFileInfo(m_library.paths().path(QString::fromLatin1(AppPaths::CoversDir) +
                                             QLatin1Char('/') + own))
                .isFile() ||
            !AppPaths::isSafeFileName(own)) {
            showCover(own);
            notify(shown());
            return;
        }
        // The cover only: what is stored is shown as it is.
        ask({Kind::Cover, s.book.code, {}}, [this, own](const Answer& a) {
            m_coverFound = a.coverFound;
            showCover(own);
            return shown();
        });
        return;
    }
    // A code with no stored copy is asked as a book, and bookAnswered() applies the answer.
    ask({Kind::Book, p.code, {}}, [this](const Answer& a) { return bookAnswered(a); });
}

void NewBookEntry::catalogued(const Item& first) {
    showStored(m_state.book, first);
    m_state.saveShown = m_state.clearShown = m_state.editShown = true;
}

// Stored-kind codes are never asked of a source: A17 tells that no copy exists, A18 shows the
// first copy with its stored barcode.
void NewBookEntry::storedOnly(const QString& code) {
    State& s = m_state;
    s.book.code = code;
    s.scan.clear();
    s.book.title.clear();
    const QList<Item> stored = ItemStore::findByCode(m_library.db(), code);
    s.copiesOfTitle = QString::number(stored.size());
    s.focus = Focus::Scan;
    if (stored.isEmpty()) {
        m_library.prompter().info(m_library.texts().a(A17));
        return;
    }
    m_library.prompter().info(m_library.texts().a(A18));
    catalogued(stored.first());
    s.book.summary.clear();
    s.book.barcode = stored.first().CodeBarres;
    showCover(jpg(code));
}

// A periodical is finished only by issueOk(); until then the issue box holds the focus.
void NewBookEntry::periodical(const QString& code) {
    State& s = m_state;
    NewBook& b = s.book;
    s.clearShown = true;
    b.code = code;
    s.scan.clear();
    const QList<Item> stored = ItemStore::findByCode(m_library.db(), code);
    s.copiesOfTitle = QString::number(stored.size());
    if (!stored.isEmpty()) {
        const Item& first = stored.first();
        b.title = first.Titre;
        b.author = first.Auteur;
        b.publisher = first.Editeur;
        b.date = first.Date_parution;
        b.pages = first.Pages;
        b.isbn10 = b.issue; // still empty
        showCover(jpg(code));
        // True only when showCover() kept a real file rather than NoPicture.
        m_coverFound = s.cover.name != QLatin1String(AppPaths::NoPicture);
    } else {
        m_library.prompter().info(m_library.texts().a(A20));
    }
    s.issueBoxShown = true;
    s.issueYellow = false;
    s.focus = Focus::Issue;
    // The EAN-13 font text is used when it can be made; otherwise the Code 39 text.
    b.barcode = Codes::ean13FontText(code).value_or(Codes::code39Text(code));
}

void NewBookEntry::issueOk() {
    State& s = m_state;
    if (busy() || !s.issueBoxShown)
        return;
    const QString typed = Codes::trim(s.book.issue);
    // An empty issue number turns the box yellow, and nothing is asked.
    if (typed.isEmpty()) {
        s.issueYellow = true;
        s.focus = Focus::Issue;
        return;
    }
    // Padded to five digits first: a typed "42" reaches issueNumber as "00042".
    const QString issue = Codes::issueNumber(typed.rightJustified(5, QLatin1Char('0')));
    s.book.issue = issue;
    s.book.isbn10 = Codes::code39Text(issue);
    s.issueBoxShown = false;
    s.issueYellow = false;
    s.saveShown = s.clearShown = s.editShown = true;
    // Issue covers are named code_issue.jpg, so each issue of one periodical has its own picture.
    const QString cover = s.book.code + QLatin1Char('_') + jpg(issue);
    ask({Kind::Issue, s.book.code, issue}, [this, cover](const Answer& a) {
        if (a.found) {
            // The isbn10 (the issue's Code 39 text) and the images survive take(), which would
            // otherwise overwrite them.
            const NewBook kept = m_state.book;
            take(a.book);
            m_state.book.isbn10 = kept.isbn10;
            m_state.book.images = kept.images;
        }
        // A cover counts as found when the source brought one or the file is already on disk.
        m_coverFound = a.coverFound ||
                       QFileInfo(m_library.paths().path(QString::fromLatin1(AppPaths::CoversDir) +
                                                        QLatin1Char('/') + cover))
                           .isFile();
        showCover(cover);
        // The title to type, else the scan field for the save card: never a hidden box's field.
        m_state.focus = Codes::trim(m_state.book.title).isEmpty() ? Focus::Title : Focus::Scan;
        return Next::Nothing;
    });
}

void NewBookEntry::ask(BookLookup::Request request,
                       std::function<Next(const BookLookup::Answer&)> then) {
    // m_asking marks the time spent inside find(): an answer given there is applied at once and
    // does not call m_reader. Each request gets a new generation, and clear() also advances it, so
    // only the answer to the latest request is applied.
    m_pending = true;
    m_asking = true;
    std::weak_ptr<bool> alive = m_alive;
    const int generation = ++m_generation;
    m_lookup.find(request, [this, alive, generation, then](const Answer& answer) {
        if (alive.expired() || generation != m_generation)
            return; // the entry is gone, or was cleared meanwhile
        // A late answer: what was typed meanwhile is read first, so that it is kept.
        if (!m_asking && m_reader)
            m_reader();
        // Cleared before `then`, so that shown(), refreshNext() and the panel see the entry as
        // idle.
        m_pending = false;
        const Next next = then(answer);
        refreshNext();
        notify(next);
    });
    m_asking = false;
}

// Code, barcode, issue, print and the place fields are left as they were. isbn10 is replaced only
// by a non-blank one.
void NewBookEntry::take(const NewBook& found) {
    NewBook& b = m_state.book;
    b.title = found.title;
    b.author = found.author;
    b.publisher = found.publisher;
    b.date = found.date;
    b.pages = found.pages;
    b.binding = found.binding;
    b.price = found.price;
    b.dewey = found.dewey;
    b.summary = found.summary;
    b.images = found.images;
    b.language = found.language;
    b.sourceCoverName = found.sourceCoverName;
    b.scannerMark = found.scannerMark;
    if (!found.isbn10.trimmed().isEmpty())
        b.isbn10 = found.isbn10;
}

NewBookEntry::Next NewBookEntry::bookAnswered(const Answer& a) {
    State& s = m_state;
    // "Stop recherche" always ends as not found, also after a source had found the book.
    const bool stopped = m_stop;
    m_stop = false;
    if (a.found && !stopped) {
        take(a.book);
        m_found = true;
        m_coverFound = a.coverFound;
        // Found without a cover, the cover falls back to NoPicture. If the own file turns out to
        // be a placeholder, the source's cover name is tried next.
        showCover(m_coverFound ? jpg(s.book.code) : QString());
        if (m_coverFound && s.cover.name == QLatin1String(AppPaths::NoPicture) &&
            !s.book.sourceCoverName.isEmpty())
            showCover(s.book.sourceCoverName);
        s.saveShown = s.clearShown = s.editShown = true;
        s.focus = Focus::Scan;
        return shown();
    }
    // Not found (the look-up told the user and set the code aside): the book may be typed, its
    // code kept.
    m_found = m_coverFound = false;
    // Images from a previous try would otherwise be saved with a typed book.
    s.book.images.clear();
    s.book.sourceCoverName.clear();
    showCover(QString());
    s.saveShown = s.clearShown = s.editShown = true;
    // The book may be typed; the title first when the sources asked for it.
    s.focus = a.askTitle ? Focus::Title : Focus::Scan;
    if (m_offline)
        s.nextShown = m_list.hasNext();
    return Next::Nothing;
}

NewBookEntry::Next NewBookEntry::shown() {
    State& s = m_state;
    if (m_offline)
        s.nextShown = m_list.hasNext();
    // Automatic validation never saves a record with a blank title.
    if (m_library.settings().validateAuto && !Codes::trim(s.book.title).isEmpty())
        return Next::Save;
    return Next::Nothing;
}

NewBookEntry::Next NewBookEntry::save() {
    State& s = m_state;
    // Busy covers a look-up in flight and this save itself; the scope guard clears m_saving on
    // every return.
    if (busy())
        return Next::Nothing;
    s.scanRed = false;
    // A save counts as manual when the panel is in typing mode, the mode that shows the "scan
    // mode" button.
    s.book.manual = s.scanModeShown;
    BookSave::Result result;
    m_saving = true;
    const auto saving = qScopeGuard([this] { m_saving = false; });
    const Outcome saved = BookSave(m_library).save(s.book, &result);
    if (!saved) {
        // A missing title turns the title red, and also the scan field when it is empty. The focus
        // moves to the title only in manual mode.
        if (result.titleMissing) {
            s.titleRed = true;
            s.scanRed = Codes::trim(s.scan).isEmpty();
            if (s.book.manual)
                s.focus = Focus::Title;
        } else {
            m_library.prompter().error(saved.text());
        }
        return Next::Nothing;
    }
    Prompter& prompter = m_library.prompter();
    if (!result.notice.isEmpty())
        prompter.info(result.notice);
    if (!result.warnings.isEmpty())
        prompter.warn(result.warnings.join(QLatin1Char('\n')));

    const Item& last = result.stored.last();
    // The copy count comes from the last stored item.
    s.copiesOfTitle = QString::number(last.NbrExemplaire);
    s.titleRed = s.scanRed = false;
    s.saveShown = s.editShown = false;
    s.issueBoxShown = false;
    s.clearShown = s.manualShown = s.scanShown = true;
    s.scan.clear();
    s.focus = Focus::Scan;
    fillStrip();
    // A loan-desk return comes before the automatic next code of the offline list.
    if (m_loanDeskReturn) {
        m_loanDeskReturn = false;
        m_returnedCode = last.Isbn13;
        return Next::LoanDesk;
    }
    refreshNext();
    // The next code of the list is scanned automatically only with automatic validation.
    if (m_library.settings().validateAuto && m_offline)
        return Next::NextIsbn;
    return Next::Nothing;
}

void NewBookEntry::manualEntry() {
    State& s = m_state;
    s.scanShown = false;
    s.saveShown = true;
    s.scanModeShown = true;
    s.manualShown = false;
    s.focus = Focus::Title;
    s.cover = {};
}

void NewBookEntry::scanMode() {
    State& s = m_state;
    s.scanShown = true;
    s.manualShown = true;
    s.scanModeShown = false;
    s.focus = Focus::Scan;
}

void NewBookEntry::edit() {
    State& s = m_state;
    s.focus = Focus::Title;
    s.scanModeShown = true;
    s.manualShown = false;
}

void NewBookEntry::clear() {
    State& s = m_state;
    // cancel(), unlike stop(), ends the look-up without a message. The generation bump drops any
    // answer already on its way.
    if (m_pending) {
        // The look-up ends without a message or a not-found line.
        m_lookup.cancel();
        m_pending = false;
        ++m_generation;
    }
    // Place, genre, owner and theme are carried over to the next book.
    const NewBook kept = s.book;
    s.book = NewBook();
    s.book.place = kept.place;
    s.book.genre = kept.genre;
    s.book.owner = kept.owner;
    s.book.theme = kept.theme;
    s.scan.clear();
    s.copiesOfTitle.clear();
    s.cover = {};
    s.saveShown = false;
    s.issueBoxShown = false;
    s.titleRed = s.scanRed = s.issueYellow = false;
    m_coverFound = false;
    s.scanShown = true;
    s.focus = Focus::Scan;
}

void NewBookEntry::stopSearch() {
    // m_stop is read only by bookAnswered(), which turns the answer into not found. Article, cover
    // and issue answers ignore it.
    m_found = m_coverFound = m_stop = true;
    m_lookup.stop();
}

bool NewBookEntry::importList() {
    State& s = m_state;
    std::optional<QString> first;
    // `first` receives the last usable code of the list, if any.
    const Outcome loaded = m_list.load(&first);
    if (!loaded) {
        m_library.prompter().error(loaded.text());
        return false;
    }
    // Nothing in this class sets offline mode back to false.
    m_offline = true;
    s.issueBoxShown = false;
    s.scanShown = true;
    s.focus = Focus::Scan;
    s.nextShown = m_list.hasNext();
    // No look-up until Enter is pressed.
    s.scan = first.value_or(QString());
    return true;
}

void NewBookEntry::nextIsbn() {
    State& s = m_state;
    if (busy())
        return;
    // Asked before the line leaves the list, so that Cancel loses no code of the list.
    const Texts& texts = m_library.texts();
    if (!Codes::trim(s.book.title).isEmpty() &&
        !m_library.prompter().confirm(texts.b(B6), texts.b(B7)))
        return;
    // Clearing the title keeps handle(), reached through key(true), from asking the same question
    // a second time.
    s.book.title.clear(); // the question is not asked twice
    std::optional<QString> code;
    const Outcome taken = m_list.next(&code);
    s.nextShown = m_list.hasNext();
    if (!taken)
        m_library.prompter().error(taken.text());
    // An empty list leaves the scan field untouched.
    if (!code)
        return;
    s.scan = *code;
    s.focus = Focus::Scan;
    key(true);
}

void NewBookEntry::catalogueForLoanDesk(const QString& code) {
    // The busy case is refused so that the loan-desk flag is never attached to another book's
    // save.
    if (busy()) {
        // Another book is being looked up: its save must not go back to the loan desk.
        m_library.prompter().info(
            QStringLiteral("Une recherche de livre est en cours : le code %1 n'a pas été pris. "
                           "Scannez-le de nouveau quand elle sera finie.")
                .arg(code));
        return;
    }
    // Set before key(true), so that handle() can clear it again if the user keeps the book already
    // on screen.
    m_loanDeskReturn = true;
    m_state.scan = code;
    m_state.focus = Focus::Scan;
    key(true);
}
