/*
 * The return desk's logic behind its screen. Each handler reads and writes the shared State (field
 * texts, which parts are shown, focus, pictures) and returns a Next that tells the caller what to
 * run afterwards: Search, Return, Show or LoanDesk. Lookups go through Queries, prepared once per
 * database connection. A scan usually runs itemEnter or itemChanged into showCopies, or search,
 * which settles on one holder's copy; shelve then gives that copy back in a transaction, writes
 * the journal and the borrower's picture history, and resets the desk. m_holderNumbers and
 * m_shownLoans record what each list line, holder photo and thumbnail stands for, so a click by
 * index reaches the right borrower or loan.
 */
#include "circulation/ReturnDesk.h"

#include "catalogue/Codes.h"
#include "circulation/LoanHistory.h"
#include "core/AppPaths.h"
#include "core/Clock.h"
#include "core/Library.h"
#include "core/Prompter.h"
#include "core/TextIds.h"
#include "db/Database.h"
#include "db/LoanStore.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "db/Values.h"

#include <QFileInfo>

namespace {
using namespace DeskSupport;

const QString kHoldersHeading = QString::fromUtf8("Liste des emprunteurs pour ce même document");
// clickLine compares listHeading with this text, so the lines count as loans only while this
// heading is shown.
const QString kLoansHeading = QString::fromUtf8("Liste des livres actuellement empruntés");
const QString kAdministratorOnly =
    QString::fromUtf8("Vous devez être administrateur pour cette manip !");

// Builds the select of every Item field followed by the given clause, such as "WHERE NumLivre =
// ?".
QString items(const char* rest) {
    return Item::fields().selectSql(QString::fromLatin1(rest));
}
} // namespace

// The desk's statements, prepared once for the connection.
struct ReturnDesk::Queries {
    // Every statement is prepared against `db`. The loan store gets the journal path that
    // LoanStore writes when flushJournal is called.
    Queries(Database& db, const QString& journal)
        : handle(db.handle()), byCode(db, items("WHERE Isbn13 = ? ORDER BY NumLivre")),
          byCodeAndIssue(db, items("WHERE Isbn13 = ? AND Isbn10 = ? ORDER BY NumLivre")),
          outByCode(db, items("WHERE Isbn13 = ? AND NumEmprunteur <> 0 ORDER BY NumLivre")),
          outByCodeAndIssue(db, items("WHERE Isbn13 = ? AND Isbn10 = ? AND NumEmprunteur <> 0 "
                                      "ORDER BY NumLivre")),
          byNumber(db, items("WHERE NumLivre = ?")),
          heldByCode(db, items("WHERE Isbn13 = ? AND NumEmprunteur = ? ORDER BY NumLivre")),
          heldByCodeAndIssue(db, items("WHERE Isbn13 = ? AND Isbn10 = ? AND NumEmprunteur = ? "
                                       "ORDER BY NumLivre")),
          loansOf(db, items("WHERE NumEmprunteur = ? ORDER BY DateRetour, NumLivre")),
          borrower(db, Borrower::fields().selectSql(QStringLiteral("WHERE NumEmprunteur = ?"))),
          loans(db, journal) {}

    // The connection these statements were prepared on. queries() compares it with the library's
    // current handle to decide whether to rebuild.
    sqlite3* handle;
    Statement byCode, byCodeAndIssue, outByCode, outByCodeAndIssue, byNumber;
    Statement heldByCode, heldByCodeAndIssue, loansOf, borrower;
    LoanStore loans;
};

ReturnDesk::ReturnDesk(Library& library) : m_library(library) {}
ReturnDesk::~ReturnDesk() = default;

// Built on first use and rebuilt whenever the library's connection changes, because a prepared
// statement belongs to the connection it was prepared on.
ReturnDesk::Queries& ReturnDesk::queries() {
    Database& db = m_library.db();
    if (!m_queries || m_queries->handle != db.handle())
        m_queries = std::make_unique<Queries>(db, m_library.paths().path(AppPaths::Journal));
    return *m_queries;
}

void ReturnDesk::message(const QString& text) const {
    m_library.prompter().warn(text);
}

// Resets the display for a fresh visit to the desk, with the item field focused and "Chercher"
// shown. Batch mode is read from the settings at each opening, so a change to validateReturns
// takes effect on the next open.
void ReturnDesk::open() {
    State& s = m_state;
    s.notice.clear();
    s.listShown = false;
    s.issueShown = false;
    s.title.clear();
    s.borrower.clear();
    s.inventory.clear();
    s.itemCode.clear();
    s.thumbnails.clear();
    s.holderPhotos.clear();
    s.cover = {};
    s.photo = {};
    s.storagePhoto = {};
    s.namesShown = false;
    s.itemShown = false;
    s.borrowerYellow = false;
    s.focus = Focus::ItemCode;
    s.searchShown = true;
    s.returnShown = false;
    s.smallCover = false;
    s.batch = m_library.settings().validateReturns;
}

// Drops only the item. The borrower stays, so the next scan can be for the same pupil.
void ReturnDesk::clearItem() {
    State& s = m_state;
    s.itemCode.clear();
    s.itemShown = false;
    s.cover = {};
    s.focus = Focus::ItemCode;
    s.issue.clear();
}

// When the text is not a number, or no borrower has that number, the photo is looked up with empty
// names and nullopt is returned. Callers take the class from the result.
std::optional<Borrower> ReturnDesk::showBorrowerPhoto(const QString& number) {
    const std::optional<qint64> n = DeskSupport::number(number);
    const std::optional<Borrower> found =
        n ? firstBorrower(queries().borrower, {*n}) : std::nullopt;
    m_state.photo = found ? photo(m_library.paths(), found->EmpNom, found->EmpPrenom)
                          : photo(m_library.paths(), QString(), QString());
    return found;
}

// Up to four covers of the borrower's loans, in loansOf order (due date, then copy number).
// m_shownLoans is filled in step with them, so thumbnail n maps to loan n in clickThumbnail. A
// borrower text that is not a number leaves both lists empty.
void ReturnDesk::loanSummary(const QString& borrower) {
    State& s = m_state;
    s.thumbnails.clear();
    m_shownLoans.clear();
    const std::optional<qint64> n = number(borrower);
    if (!n)
        return;
    for (const Item& loan : DeskSupport::items(queries().loansOf, {*n})) {
        if (s.thumbnails.size() == 4)
            break;
        Picture thumbnail = cover(m_library.paths(), loan.Images.left(30));
        thumbnail.hint = loan.Isbn13 + QLatin1Char(' ') + loan.Titre.left(50);
        s.thumbnails << thumbnail;
        m_shownLoans << ShownLoan{loan.Isbn13, QString::number(loan.NumLivre), loan.Titre.left(50)};
    }
}

// Lists up to ListLines of the borrower's loans. Each line is the code cut to 20, a space and the
// title cut to 50, all cut to 71; for example, "9782070612758 Le Petit Prince". The first four
// loans also become thumbnails, so line n, thumbnail n and m_shownLoans entry n name the same
// loan.
void ReturnDesk::currentLoans() {
    State& s = m_state;
    s.title.clear();
    s.author.clear();
    s.genre.clear();
    s.place.clear();
    s.listShown = true;
    s.listHeading = kLoansHeading;
    s.listLines.clear();
    s.thumbnails.clear();
    m_shownLoans.clear();
    m_holderNumbers.clear(); // the lines are loans now: no holder to choose by line
    const std::optional<qint64> n = number(s.borrower);
    const QList<Item> loans = n ? DeskSupport::items(queries().loansOf, {*n}) : QList<Item>();
    for (const Item& loan : loans) {
        if (s.listLines.size() == ListLines)
            break;
        const QString line =
            (loan.Isbn13.left(20) + QLatin1Char(' ') + loan.Titre.left(50)).left(71);
        s.listLines << line;
        m_shownLoans << ShownLoan{loan.Isbn13.left(20), QString::number(loan.NumLivre),
                                  loan.Titre.left(50)};
        if (s.thumbnails.size() < 4) {
            Picture thumbnail = cover(m_library.paths(), loan.Images.left(30));
            thumbnail.hint = line;
            s.thumbnails << thumbnail;
        }
    }
}

// Runs when the item field holds a full code. A periodical asks for its issue first. Otherwise the
// copies are shown; in batch mode a single holder makes the list switch to that borrower's loans,
// and Return asks the caller to return the copy at once.
ReturnDesk::Next ReturnDesk::itemChanged() {
    State& s = m_state;
    if (isSwitchCard(s.itemCode))
        return Next::LoanDesk;
    // Shorter or longer codes wait for Enter, which itemEnter handles.
    if (s.itemCode.size() != 13)
        return Next::Nothing;
    s.itemCode = Codes::deskRepair(s.itemCode).left(13);
    if (isPeriodical(s.itemCode)) {
        s.issue.clear();
        s.issueShown = true;
        s.focus = Focus::Issue;
        showCopies();
        return Next::Nothing;
    }
    s.discardScan = true; // the scanner's Return must not confirm the return
    s.listShown = false;
    const int holders = showCopies();
    // showOneHolder clears the item code when the holder has no surname, so such a copy is never
    // returned automatically.
    if (holders == 1 && s.batch && !s.itemCode.isEmpty()) {
        currentLoans();
        return Next::Return;
    }
    return Next::Nothing;
}

// Returns the number of holders of the scanned code. It returns 0 for an unknown code, a
// periodical without an issue, or a title with every copy in. With 1 the desk is made ready to
// return; with more the holders are listed for a choice. A row with a blank EmpNom is a copy that
// is in.
int ReturnDesk::showCopies() {
    State& s = m_state;
    const Texts& texts = m_library.texts();
    s.cover = {};
    s.photo = {};
    s.storagePhoto = {};
    s.thumbnails.clear();
    s.holderPhotos.clear();
    s.smallCover = false;
    m_holderNumbers.clear();

    // The code written back as it is searched: an internal number padded to 13 by Enter
    // becomes its five characters again.
    s.itemCode = Codes::deskRepair(s.itemCode).left(13);
    // For example, "0000000012345" becomes "12345".
    if (s.itemCode.contains(QLatin1String("00000000")))
        s.itemCode = s.itemCode.mid(8, 5);
    // A ten-character code not starting with "B0" is converted to thirteen. When the conversion
    // gives nothing, the code is kept as typed.
    if (s.itemCode.size() == 10 && !s.itemCode.startsWith(QLatin1String("B0"), Qt::CaseInsensitive))
        s.itemCode = Codes::isbn10To13(s.itemCode).value_or(s.itemCode);

    Queries& q = queries();
    QList<Item> rows;
    if (isPeriodical(s.itemCode)) {
        // No issue yet: the issue field is highlighted and focused, and nothing is looked up.
        if (isBlank(s.issue)) {
            s.issueShown = true;
            s.focus = Focus::Issue;
            s.issueYellow = true;
            return 0;
        }
        s.issue = issueCode(s.issue);
        rows = DeskSupport::items(q.byCodeAndIssue, {Codes::trim(s.itemCode), s.issue});
    } else {
        rows = DeskSupport::items(q.byCode, {Codes::trim(s.itemCode)});
    }
    // An unknown code gets message A10 and an empty item field. The borrower stays.
    if (rows.isEmpty()) {
        message(texts.a(A10));
        clearItem();
        return 0;
    }

    s.listHeading = kHoldersHeading;
    s.listLines.clear();
    // Points into `rows`, which lives until the end of this method. After the loop it is the last
    // holder row; it is read only when exactly one holder was found, so it is that holder.
    const Item* held = nullptr;
    for (const Item& row : rows) {
        if (isBlank(row.EmpNom))
            continue;
        // A copy lent by its inventory number is returned by that number, not by the title.
        if (row.EmpPrenom.contains(QLatin1Char('*')))
            continue;
        held = &row;
        m_holderNumbers << row.NumEmprunteur;
        const QString line =
            row.EmpPrenom + QLatin1Char(' ') + row.EmpNom + QLatin1Char(' ') + row.EmpClasse;
        if (s.listLines.size() < ListLines)
            s.listLines << line;
        // Lines are capped at ListLines and photos at five, but m_holderNumbers is not capped. All
        // three are filled in the same order, so line n and photo n both map to number n.
        if (s.holderPhotos.size() < 5)
            s.holderPhotos << holderPhoto(row, line);
    }
    const int holders = int(m_holderNumbers.size());
    s.holdersCount = QString::number(holders);
    // Rows are ordered by NumLivre, so the title, cover and place come from the highest-numbered
    // copy.
    const Item& last = rows.last();

    // The description comes from `last`, the borrower from `held`.
    if (holders == 1) {
        showOneHolder(last, *held);
        return 1;
    }
    s.title = last.Titre;
    s.author = last.Auteur;
    s.genre = last.Genre;
    s.place = last.LieuRangement;
    s.cover = cover(m_library.paths(), last.Images);
    // Several holders: the desk waits for a borrower number, and Return stays hidden.
    if (holders > 1) {
        s.itemShown = true;
        s.listShown = true;
        s.focus = Focus::Borrower;
        s.searchShown = true;
        s.returnShown = false;
        return holders;
    }
    // Every copy is in.
    if (!isBlank(s.title))
        message(texts.a(A12) + QLatin1Char('\n') + texts.a(A13));
    else
        message(texts.a(A11));
    // Also set here so the scanner's Return after the message does not act on the desk.
    s.discardScan = true;
    s.holderPhotos.clear();
    clearItem();
    return 0;
}

// Fills the desk for returning `held`'s copy, with the description taken from `shown`.
// m_remembered keeps the borrower so that, after shelve resets the desk, the loan summary still
// shows their remaining loans.
void ReturnDesk::showOneHolder(const Item& shown, const Item& held) {
    State& s = m_state;
    s.title = shown.Titre;
    s.author = shown.Auteur;
    s.genre = shown.Genre;
    s.place = shown.LieuRangement;
    s.surname = held.EmpNom;
    s.firstName = held.EmpPrenom;
    s.borrower = QString::number(held.NumEmprunteur);
    s.classe = held.EmpClasse;
    m_remembered = s.borrower;
    s.dueDate = Values::dateText(held.DateRetour);
    s.cover = cover(m_library.paths(), shown.Images);
    showBorrowerPhoto(s.borrower);
    // A holder row without a surname gets message A14 and loses its item code, which keeps
    // itemChanged from returning it.
    if (!isBlank(s.surname)) {
        s.namesShown = true;
        s.itemShown = true;
    } else {
        message(m_library.texts().a(A14));
        s.itemCode.clear();
    }
    s.searchShown = false;
    s.issueShown = false;
    s.returnShown = true;
    loanSummary(s.borrower);
    s.focus = Focus::Return;
}

// Handles Enter in the item field by the code's form. "E" names a borrower, "I" an inventory
// label. Five characters are padded to thirteen. Thirteen characters go to itemChanged. Anything
// else goes to "Chercher" or to the Return button.
ReturnDesk::Next ReturnDesk::itemEnter() {
    State& s = m_state;
    if (isSwitchCard(s.itemCode))
        return Next::LoanDesk;
    // A stray Enter on an empty desk would send the next scan onto "Chercher".
    if (s.itemCode.isEmpty() && isBlank(s.inventory))
        return Next::Nothing;
    s.itemCode = Codes::deskRepair(s.itemCode);
    // A borrower card: "E123" puts "123" in the borrower field and waits for the book.
    if (startsWith(s.itemCode, 'E')) {
        s.borrower = s.itemCode.mid(1);
        s.itemCode.clear();
        s.focus = Focus::ItemCode;
        return Next::Nothing;
    }
    // The label is resolved to an inventory number by the two lookups. When none is found, message
    // A208 is shown and the label is dropped.
    if (startsWith(s.itemCode, 'I')) {
        s.inventory = s.itemCode.mid(1);
        s.itemCode.clear();
        const std::optional<QString> inventory =
            inventoryOfLabel(queries().byNumber, queries().byCode, s.inventory);
        if (!inventory) {
            message(m_library.texts().a(A208));
            s.inventory.clear();
            s.focus = Focus::ItemCode;
            return Next::Nothing;
        }
        s.inventory = *inventory;
        s.focus = Focus::Search;
        return Next::Search;
    }
    // For example, "012345" becomes "12345", which the five-character case below pads to
    // "0000000012345".
    if (s.itemCode.size() == 6 && s.itemCode.startsWith(QLatin1Char('0')))
        s.itemCode.remove(0, 1);
    if (s.itemCode.size() == 10 && !s.itemCode.startsWith(QLatin1String("B0"), Qt::CaseInsensitive))
        s.itemCode = Codes::isbn10To13(s.itemCode).value_or(s.itemCode);
    if (s.itemCode.size() == 5) {
        // Padded to thirteen so the copies are shown as for a scanned code.
        s.itemCode = QStringLiteral("00000000") + s.itemCode;
        return itemChanged();
    }
    if (s.itemCode.size() == 13)
        return itemChanged();
    // In batch mode other codes go through "Chercher", which returns them when it finds one
    // holder.
    if (s.batch)
        return Next::Search;
    if (isBlank(s.borrower)) {
        // "Chercher" at once: with the focus left on it the next scan would be lost.
        s.focus = Focus::Search;
        return Next::Search;
    }
    // Another code with a borrower already given: the desk goes straight to the Return button.
    s.returnShown = true;
    s.focus = Focus::Return;
    return Next::Nothing;
}

// An issue shorter than three characters is ignored. Otherwise the highlighted borrower field is
// next.
void ReturnDesk::issueEnter() {
    State& s = m_state;
    s.issue = Codes::deskRepair(s.issue);
    if (s.issue.size() < 3)
        return;
    s.focus = Focus::Borrower;
    s.borrowerYellow = true;
}

// The "E" of a borrower card is stripped, and the search runs with the number.
ReturnDesk::Next ReturnDesk::borrowerEnter() {
    State& s = m_state;
    if (isSwitchCard(s.borrower)) {
        s.borrower.clear();
        return Next::LoanDesk;
    }
    if (startsWith(s.borrower, 'E'))
        s.borrower.remove(0, 1);
    s.borrower = Codes::deskRepair(s.borrower);
    s.focus = Focus::Search;
    return Next::Search;
}

// Settles what the fields name, in this order. A borrower alone shows their loans. An inventory
// number shows that exact copy. A code shows the copies that are out, then either lists several
// holders or picks the borrower's copy. Next::Return comes back only in batch mode, when one copy
// is ready to return.
ReturnDesk::Next ReturnDesk::search() {
    State& s = m_state;
    const Texts& texts = m_library.texts();
    s.listShown = false;
    if (isSwitchCard(s.itemCode))
        return Next::LoanDesk;

    s.borrower = Codes::deskRepair(s.borrower);
    // The number is written back through QString::number, so it has the same form as the borrower
    // numbers the desk writes elsewhere.
    if (startsWith(s.borrower, 'E')) {
        s.borrower.remove(0, 1);
        if (const std::optional<qint64> n = number(s.borrower))
            s.borrower = QString::number(*n);
    }
    s.itemCode = Codes::deskRepair(s.itemCode);
    // An inventory entered with its "I", or scanned into the item field, is moved into the
    // inventory without the prefix.
    if (startsWith(s.inventory, 'I'))
        s.inventory.remove(0, 1);
    if (startsWith(s.itemCode, 'I')) {
        s.inventory = s.itemCode.mid(1);
        s.itemCode.clear();
    }
    s.inventory = Codes::deskRepair(s.inventory);
    s.listLines.clear();

    // A borrower alone: what they hold.
    if (s.itemCode.isEmpty() && isBlank(s.inventory) && !isBlank(s.borrower)) {
        currentLoans();
        s.cover = {};
        s.storagePhoto = {};
        s.holderPhotos.clear();
        s.holdersCount.clear();
        const std::optional<Borrower> who = showBorrowerPhoto(s.borrower);
        s.surname = who ? who->EmpNom : QString();
        s.firstName = who ? who->EmpPrenom : QString();
        s.classe = who ? who->Classe : QString();
        s.dueDate.clear();
        s.itemShown = true;
        s.namesShown = true;
        s.borrowerYellow = true;
        // The next book scanned goes to the item field, not after the number.
        s.focus = Focus::ItemCode;
        s.searchShown = true;
        s.returnShown = false;
        return Next::Nothing;
    }

    s.cover = {};
    s.photo = {};
    s.storagePhoto = {};
    s.smallCover = false;
    if (s.itemCode.size() == 10 && !s.itemCode.startsWith(QLatin1String("B0"), Qt::CaseInsensitive))
        s.itemCode = Codes::isbn10To13(s.itemCode).value_or(s.itemCode);

    Queries& q = queries();
    if (!isBlank(s.inventory)) {
        const std::optional<qint64> n = number(s.inventory);
        const QList<Item> rows = n ? DeskSupport::items(q.byNumber, {*n}) : QList<Item>();
        // The copy is dropped and the desk waits for a new scan. `hidePlace` hides the item block
        // too, which is used when the copy is in (A209) but not when the number is unknown (A208).
        const auto refuse = [&](TextA text, bool hidePlace) {
            message(texts.a(text));
            s.itemCode.clear();
            s.inventory.clear();
            s.itemShown = !hidePlace && s.itemShown;
            s.cover = {};
            s.focus = Focus::ItemCode;
            s.issue.clear();
            s.issueShown = false;
            s.returnShown = false;
        };
        if (rows.isEmpty()) {
            refuse(A208, false);
            return Next::Nothing;
        }
        const Item& copy = rows.first();
        // A NumEmprunteur of 0 means the copy is in, so there is nothing to return.
        if (copy.NumEmprunteur == 0) {
            refuse(A209, true);
            return Next::Nothing;
        }
        s.title = copy.Titre;
        s.author = copy.Auteur;
        s.genre = copy.Genre;
        s.place = copy.LieuRangement;
        s.surname = copy.EmpNom;
        s.firstName = copy.EmpPrenom;
        s.classe = copy.EmpClasse;
        s.borrower = QString::number(copy.NumEmprunteur);
        s.dueDate = Values::dateText(copy.DateRetour);
        s.cover = cover(m_library.paths(), copy.Images);
        showBorrowerPhoto(s.borrower);
        s.itemShown = true;
        s.namesShown = true;
        s.focus = Focus::Borrower;
        s.borrowerYellow = true;
        m_remembered = s.borrower;
        s.searchShown = false;
        s.returnShown = true;
        s.focus = Focus::Return;
        loanSummary(s.borrower);
        // Only batch mode returns the copy without a confirming scan.
        return s.batch ? Next::Return : Next::Nothing;
    }
    // Nothing to search by: message A207.
    if (s.itemCode.isEmpty() && isBlank(s.borrower))
        message(texts.a(A207));

    // By code.
    const QString saved = s.itemCode;
    if (s.itemCode.size() == 6 && s.itemCode.startsWith(QLatin1Char('0')))
        s.itemCode.remove(0, 1);
    // A code of up to five characters with no borrower is taken as stored: the first matching
    // row's Isbn13 replaces it.
    if (!s.itemCode.isEmpty() && s.itemCode.size() <= 5 && isBlank(s.borrower)) {
        const QList<Item> found = DeskSupport::items(q.byCode, {Codes::trim(s.itemCode)});
        s.itemCode = found.isEmpty() ? saved : found.first().Isbn13;
    }
    s.itemCode = Codes::deskRepair(s.itemCode);
    if (s.itemCode.size() == 10 && !s.itemCode.startsWith(QLatin1String("B0"), Qt::CaseInsensitive))
        s.itemCode = Codes::isbn10To13(s.itemCode).value_or(s.itemCode);
    else if (s.itemCode.size() == 12)
        s.itemCode.prepend(QLatin1Char('0'));
    const QString code = Codes::trim(s.itemCode);

    QList<Item> rows;
    const bool periodical = isPeriodical(code);
    // For a periodical with no copy of the issue out: whether the issue is catalogued at all.
    std::optional<bool> issueKnown;
    if (periodical) {
        s.issue = issueCode(s.issue);
        if (s.issue.isEmpty()) {
            s.issueShown = true;
            s.issueYellow = true;
            s.focus = Focus::Issue;
            return Next::Nothing;
        }
        rows = DeskSupport::items(q.outByCodeAndIssue, {code, s.issue});
        if (rows.isEmpty()) {
            // Padded to five characters (a press code keeps its thirteen), any copy: an issue
            // that is in is "not lent", one nobody catalogued is unknown.
            const QString padded = code.rightJustified(5, QLatin1Char('0'));
            issueKnown = !DeskSupport::items(q.byCodeAndIssue, {padded, s.issue}).isEmpty();
        }
    } else {
        rows = DeskSupport::items(q.outByCode, {code});
        // A short code with no copy out is tried again in the form Codes::internalNumber gives,
        // and that form stays in the item field.
        if (rows.isEmpty() && !code.isEmpty() && code.size() < 5) {
            s.itemCode = Codes::internalNumber(code);
            rows = DeskSupport::items(q.outByCode, {s.itemCode});
        }
    }
    // Here each line starts with the borrower number, so the pupil can type it. m_holderNumbers is
    // not capped, and the photos follow the same order.
    if (rows.size() > 1 && isBlank(s.borrower)) {
        // Several pupils hold it: their numbers are listed and asked for.
        s.listHeading =
            periodical ? kHoldersHeading : QString::fromUtf8("Emprunteurs ayant le même livre");
        s.listLines.clear();
        s.holderPhotos.clear();
        m_holderNumbers.clear();
        for (const Item& row : rows) {
            m_holderNumbers << row.NumEmprunteur;
            const QString line = QString::number(row.NumEmprunteur) + QLatin1Char(' ') +
                                 row.EmpPrenom + QLatin1Char(' ') + row.EmpNom + QLatin1Char(' ') +
                                 row.EmpClasse;
            if (s.listLines.size() < ListLines)
                s.listLines << line;
            // The photos stand for the same holders as the numbers, photo n for number n.
            if (s.holderPhotos.size() < 5)
                s.holderPhotos << holderPhoto(row, line);
        }
        const Item& first = rows.first();
        s.title = first.Titre;
        s.author = first.Auteur;
        s.genre = first.Genre;
        s.place = first.LieuRangement;
        // The list shows the numbers to choose from; the desk waits for one.
        s.listShown = true;
        s.itemShown = true;
        s.namesShown = true;
        s.focus = Focus::Borrower;
        s.borrowerYellow = true;
        s.searchShown = true;
        s.returnShown = false;
        return Next::Nothing;
    }
    // A single copy out names its holder, so no number needs to be asked.
    if (rows.size() == 1 && isBlank(s.borrower))
        s.borrower = QString::number(rows.first().NumEmprunteur);

    // The borrower's copy of the code.
    const std::optional<qint64> holder = number(s.borrower);
    // The last row held by this borrower whose Isbn13 equals the item code exactly as the desk
    // holds it.
    const Item* mine = nullptr;
    for (const Item& row : rows)
        if (holder && row.NumEmprunteur == *holder && row.Isbn13 == s.itemCode)
            mine = &row;
    // A borrower is known, and this is not the case of a periodical issue with no copy out.
    if (!isBlank(s.borrower) && !issueKnown) {
        if (mine && !isBlank(mine->EmpNom)) {
            s.title = mine->Titre;
            s.surname = mine->EmpNom;
            s.firstName = mine->EmpPrenom;
            s.author = mine->Auteur;
            s.genre = mine->Genre;
            s.place = mine->LieuRangement;
            s.dueDate = Values::dateText(mine->DateRetour);
            m_remembered = s.borrower;
            s.cover = cover(m_library.paths(), mine->Images);
            if (const std::optional<Borrower> b = showBorrowerPhoto(s.borrower))
                s.classe = b->Classe;
            s.itemShown = true;
            s.namesShown = true;
            s.borrowerYellow = false;
            s.searchShown = false;
            s.returnShown = true;
            s.focus = Focus::Return;
            s.holdersCount = QStringLiteral("1");
            loanSummary(s.borrower);
            return s.batch ? Next::Return : Next::Nothing;
        }
        // The borrower holds no copy of this code: message A210, and both the item and the
        // borrower are cleared.
        message(texts.a(A210));
        s.itemCode.clear();
        s.focus = Focus::ItemCode;
        s.holderPhotos.clear();
        s.holdersCount.clear();
        s.listShown = false;
        s.issue.clear();
        s.issueShown = false;
        s.returnShown = false;
        s.title.clear();
        s.author.clear();
        s.genre.clear();
        s.place.clear();
        s.surname.clear();
        s.firstName.clear();
        s.classe.clear();
        s.borrower.clear();
        s.dueDate.clear();
        return Next::Nothing;
    }
    // A code was given but no copy could be settled on. A209 is shown when the code is catalogued
    // (checked trimmed and as entered, or through issueKnown for a periodical); otherwise A10 is
    // shown.
    if (!s.itemCode.isEmpty()) {
        const bool known = issueKnown ? *issueKnown
                                      : !DeskSupport::items(q.byCode, {code}).isEmpty() ||
                                            !DeskSupport::items(q.byCode, {s.itemCode}).isEmpty();
        message(texts.a(known ? A209 : A10));
        clearItem();
        s.issueShown = false;
        s.returnShown = false;
    }
    s.focus = Focus::ItemCode;
    return Next::Nothing;
}

// Returns the copy on the desk. The copy is found by inventory number, or by code (and issue) held
// by the borrower. Without a numeric borrower a code finds nothing and message A210 is shown. A
// missing issue asks for one and returns nothing.
void ReturnDesk::shelve() {
    State& s = m_state;
    const Texts& texts = m_library.texts();
    if (s.itemCode.isEmpty() && isBlank(s.inventory))
        return;
    Queries& q = queries();
    QList<Item> rows;
    const std::optional<qint64> holder = number(s.borrower);
    if (!isBlank(s.inventory)) {
        const std::optional<qint64> n = number(s.inventory);
        rows = n ? DeskSupport::items(q.byNumber, {*n}) : QList<Item>();
        m_remembered = s.borrower;
        // An inventory copy that is already in gets message A209. An unknown number falls through
        // to A210.
        if (!rows.isEmpty() && rows.first().NumEmprunteur == 0) {
            message(texts.a(A209));
            return;
        }
    } else if (isPeriodical(Codes::trim(s.itemCode))) {
        if (isBlank(s.issue)) {
            s.issueShown = true;
            s.issueYellow = true;
            s.focus = Focus::Issue;
            return;
        }
        if (holder)
            rows = DeskSupport::items(q.heldByCodeAndIssue,
                                      {Codes::trim(s.itemCode), Codes::trim(s.issue), *holder});
    } else if (holder) {
        rows = DeskSupport::items(q.heldByCode, {Codes::trim(s.itemCode), *holder});
    }
    if (rows.isEmpty()) {
        message(texts.a(A210));
        return;
    }
    const Item copy = rows.first();
    const qint64 returnedBy = copy.NumEmprunteur;

    // What the journal, the history and the counter need, taken before the desk is reset.
    const QDate today = m_library.clock().today();
    // The first name in the form LoanHistory::withoutNumberMark gives, used for both the journal
    // entry and the history folder.
    const QString firstName = LoanHistory::withoutNumberMark(s.firstName);
    const QString surname = s.surname;
    const QString classe = s.classe;
    const QString borrower = s.borrower;
    const QString itemCode = s.itemCode;
    const QString remembered = m_remembered;

    bool returnedMeanwhile = false;
    {
        Transaction transaction(m_library.db());
        // giveBack returning false means the copy was already returned. The transaction is then
        // left without a commit. The journal's third field reads, for example, "9782070612758
        // [57]" for copy 57.
        returnedMeanwhile = !q.loans.giveBack(
            copy.NumLivre, returnedBy,
            {QStringLiteral("Retour"), Values::dateText(today),
             itemCode + QStringLiteral(" [") + QString::number(copy.NumLivre) + QLatin1Char(']'),
             copy.Titre, copy.Auteur, surname, firstName, classe, borrower, copy.Genre});
        if (!returnedMeanwhile)
            transaction.commit();
    }
    if (returnedMeanwhile) {
        // Said once the transaction has ended: a message must never hold the file.
        message(texts.a(A209));
        return;
    }
    // Flushed only after the commit. A failure is reported last, after the desk has been reset, so
    // the return itself stands.
    const Outcome journaled = q.loans.flushJournal();
    // Said on the desk, never in a box: a box would take the next copy's scan, and its Enter
    // would close it with that copy not returned.
    const Outcome filed =
        LoanHistory::file(m_library.paths(), classe, surname, firstName, copy.Titre, copy.Images);
    s.notice = filed ? QString()
                     : QStringLiteral("Livre rendu, mais son image n'a pas pu être rangée dans "
                                      "l'historique de l'emprunteur : ") +
                           filed.text();

    // The desk is ready for the next item; the storage photo shows where this one goes.
    s.namesShown = false;
    s.itemShown = false;
    s.itemCode.clear();
    s.inventory.clear();
    s.focus = Focus::ItemCode;
    s.searchShown = true;
    s.returnShown = false;
    s.surname.clear();
    s.firstName.clear();
    s.classe.clear();
    // In batch mode the borrower stays, so the next scan returns to the same pupil.
    if (!s.batch)
        s.borrower.clear();
    s.dueDate.clear();
    s.issue.clear();
    s.issueShown = false;
    // The cover is kept and shown small, next to the storage photo.
    s.smallCover = true;
    s.photo = {};
    s.holderPhotos.clear();
    s.holdersCount.clear();
    s.storagePhoto = {};
    const QString place = copy.LieuRangement;
    const QString places = QString::fromLatin1(AppPaths::PlacesDir);
    // The storage photo is shown only when the place is accepted by AppPaths::isSafeFileName and
    // names an existing file in the places folder.
    if (AppPaths::isSafeFileName(place) &&
        QFileInfo(m_library.paths().path(places + QLatin1Char('/') + place)).isFile())
        s.storagePhoto = {places, place, {}};
    m_library.setListsClass(classe);
    // Taken before the reset, so the summary shows the remaining loans of the borrower just
    // served. In batch mode the kept borrower's full list follows.
    loanSummary(remembered);
    if (s.batch)
        currentLoans();
    if (!journaled)
        m_library.prompter().error(journaled.text());
}

// Empties the desk back to waiting for an item. The holder numbers go too, so no old line or photo
// can pick a borrower.
void ReturnDesk::cancel() {
    State& s = m_state;
    s.notice.clear();
    s.listShown = false;
    s.namesShown = false;
    s.itemShown = false;
    s.itemCode.clear();
    s.focus = Focus::ItemCode;
    s.searchShown = true;
    s.returnShown = false;
    s.surname.clear();
    s.firstName.clear();
    s.classe.clear();
    s.borrower.clear();
    s.dueDate.clear();
    s.inventory.clear();
    s.issueShown = false;
    s.thumbnails.clear();
    s.cover = {};
    s.photo = {};
    s.storagePhoto = {};
    s.holderPhotos.clear();
    s.holdersCount.clear();
    s.borrowerYellow = s.issueYellow = false;
    m_holderNumbers.clear();
}

// Handles a scan or text in the return field. An empty entry returns the copy shown. So does the
// same item again, such as "I57" while inventory 57 is shown. Any other item is shown in place of
// the current one and is not returned.
ReturnDesk::Next ReturnDesk::confirm(const QString& typed) {
    State& s = m_state;
    const QString code = Codes::deskRepair(Codes::trim(typed));
    if (code.isEmpty()) {
        shelve();
        return Next::Nothing;
    }
    if (isSwitchCard(code))
        return Next::LoanDesk;
    // The same book scanned again confirms; another one is shown instead, never returned in
    // place of the one on the screen.
    const bool sameItem = startsWith(code, 'I') ? code.mid(1) == Codes::trim(s.inventory)
                                                : DeskSupport::itemCode(code) == s.itemCode;
    if (sameItem) {
        shelve();
        return Next::Nothing;
    }
    s.returnShown = false;
    s.searchShown = true;
    s.inventory.clear();
    // The borrower is kept only in batch mode.
    s.borrower = s.batch ? s.borrower : QString();
    if (startsWith(code, 'I')) {
        s.itemCode.clear();
        s.inventory = code.mid(1);
        return Next::Search;
    }
    s.itemCode = code;
    // A full code is handled as a scan. Any other code goes through "Chercher".
    if (code.size() == 13)
        return itemChanged();
    return Next::Search;
}

void ReturnDesk::keyOnSearch() {
    // Only shows message A210; the desk itself is not changed.
    message(m_library.texts().a(A210));
}

// The photo is looked up with the surname trimmed and upper-cased and the first name trimmed. The
// hint is the holder's list line.
ReturnDesk::Picture ReturnDesk::holderPhoto(const Item& row, const QString& line) const {
    Picture picture =
        photo(m_library.paths(), Codes::trim(row.EmpNom).toUpper(), Codes::trim(row.EmpPrenom));
    picture.hint = line;
    return picture;
}

// Shows the message when the user is not an administrator. Callers then do nothing.
bool ReturnDesk::administrator() const {
    if (m_library.isAdministrator())
        return true;
    message(kAdministratorOnly);
    return false;
}

ReturnDesk::Next ReturnDesk::clickLine(int n) {
    State& s = m_state;
    if (n < 0 || n >= s.listLines.size() || s.listLines.at(n).isEmpty())
        return Next::Nothing;
    // The item field tells what the lines are: the borrower's loans while it is empty, else the
    // holders of the item.
    if (s.itemCode.isEmpty())
        return s.listHeading == kLoansHeading ? prepareLoan(n) : Next::Nothing;
    if (n < 2) {
        // "Chercher" with the number typed so far: that holder's copy, or the question.
        s.focus = Focus::Cancel;
        s.holderPhotos.clear();
        return Next::Show;
    }
    if (n < 12) {
        message(QStringLiteral("Numéro emprunteur SVP"));
        s.focus = Focus::Cancel;
        return Next::Nothing;
    }
    // For example, n = 12 takes m_holderNumbers[12], or clears the borrower when the list is
    // shorter.
    return chooseHolder(n);
}

ReturnDesk::Next ReturnDesk::clickThumbnail(int n) {
    const State& s = m_state;
    if (n < 0 || n >= s.thumbnails.size() || s.thumbnails.at(n).isEmpty())
        return Next::Nothing;
    // Thumbnail n and m_shownLoans entry n were filled together, so they are the same loan.
    return prepareLoan(n);
}

ReturnDesk::Next ReturnDesk::clickHolderPhoto(int n) {
    const State& s = m_state;
    if (n < 0 || n >= s.holderPhotos.size() || s.holderPhotos.at(n).isEmpty())
        return Next::Nothing;
    // Photo n stands for holder number n, but choosing by photo is for administrators only.
    if (!administrator())
        return Next::Nothing;
    return chooseHolder(n);
}

// Administrators only. The index must fall within m_shownLoans. Setting both the code and the
// inventory makes search take the inventory branch, which shows that exact copy.
ReturnDesk::Next ReturnDesk::prepareLoan(int n) {
    if (n >= m_shownLoans.size() || !administrator())
        return Next::Nothing;
    // "Chercher" takes the copy by its number and shows it; "Rangement" returns it.
    State& s = m_state;
    const ShownLoan& loan = m_shownLoans.at(n);
    s.itemCode = loan.isbn13;
    s.inventory = loan.numLivre;
    s.listShown = false;
    return Next::Show;
}

ReturnDesk::Next ReturnDesk::chooseHolder(int n) {
    State& s = m_state;
    // An index past the holder numbers clears the borrower, and the search then asks again.
    s.borrower = n < m_holderNumbers.size() ? QString::number(m_holderNumbers.at(n)) : QString();
    s.searchShown = true;
    s.focus = Focus::Search;
    s.holderPhotos.clear();
    return Next::Show;
}

// Show runs the search but never returns the copy at once: Return is turned into Nothing, so the
// copy waits for a confirming scan even in batch mode.
ReturnDesk::Next ReturnDesk::searchToShow() {
    const Next next = search();
    return next == Next::Return ? Next::Nothing : next;
}
