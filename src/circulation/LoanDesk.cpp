/*
 * Runs the lending counter of the circulation desk. Each handler reads and rewrites the shared
 * screen state in `m_state` and returns a `Next` step for its caller to act on. A loan follows a
 * fixed order: `search()` reads the copy and borrower fields, shows the copy and the pupil, and
 * sets `m_ready`. Only then does `lend()` pick the copy, record the loan in one transaction and
 * reset the desk. Batch mode keeps one borrower across several books, and the emergency list
 * replays stored pairs of item and borrower codes through the same search.
 */
#include "circulation/LoanDesk.h"

#include "circulation/DeskSupport.h"
#include "circulation/LoanHistory.h"

#include "catalogue/Codes.h"
#include "core/AppPaths.h"
#include "core/Clock.h"
#include "core/Library.h"
#include "core/Prompter.h"
#include "core/TextIds.h"
#include "core/TextUtils.h"
#include "db/Database.h"
#include "db/LoanStore.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "db/Values.h"

#include <QFileInfo>

namespace {
using namespace DeskSupport;

// A copy "Emprunter" may lend: on the shelf, and lendable.
bool lendable(const Item& row) {
    return isBlank(row.EmpNom) && row.Empruntable;
}

// The copy "Emprunter" will lend among `rows`: the first lendable one in table order; the
// last row when none is (the refusal will say why).
std::optional<Item> copyShown(const QList<Item>& rows) {
    // Only lendable rows may be chosen, and among them the lowest NumLivre wins whatever the
    // query's ordering was. For rows 12 (lent), 9 (free) and 15 (free), copy 9 is shown. With no
    // lendable row the last row is returned, so the caller can still show its title. An empty list
    // gives nullopt.
    const Item* chosen = nullptr;
    for (const Item& row : rows)
        if (lendable(row) && (!chosen || row.NumLivre < chosen->NumLivre))
            chosen = &row;
    if (chosen)
        return *chosen;
    return rows.isEmpty() ? std::nullopt : std::optional<Item>(rows.last());
}
} // namespace

// The desk's statements, prepared once for the connection and read by position: a scan runs
// a handful of look-ups and must not pay for preparing them each time.
struct LoanDesk::Queries {
    // Each statement is bound to the connection `db` holds at construction. Callers must rebuild
    // the whole set when that connection changes, which `queries()` does by comparing `handle`.
    Queries(Database& db, const QString& journal)
        : handle(db.handle()),
          byCode(db, items("WHERE Isbn13 = ? ORDER BY NbrExemplaire, NumLivre")),
          byCodeInOrder(db, items("WHERE Isbn13 = ? ORDER BY NumLivre")),
          byCodeAndIssue(db, items("WHERE Isbn13 = ? AND Isbn10 = ? ORDER BY NumLivre")),
          byNumber(db, items("WHERE NumLivre = ?")),
          loansOf(db, items("WHERE NumEmprunteur = ? ORDER BY DateRetour, NumLivre")),
          borrower(db, Borrower::fields().selectSql(QStringLiteral("WHERE NumEmprunteur = ?"))),
          borrowerByPrefix(db, Borrower::fields().selectSql(QStringLiteral(
                                   "WHERE EmpNom LIKE ? ESCAPE '\\' "
                                   "ORDER BY EmpNom, EmpPrenom, NumEmprunteur LIMIT 1"))),
          borrowerByName(db, Borrower::fields().selectSql(QStringLiteral(
                                 "WHERE SEARCHKEY(EmpNom) LIKE ? ESCAPE '\\' AND "
                                 "SEARCHKEY(COALESCE(EmpPrenom, '')) LIKE ? ESCAPE '\\' "
                                 "ORDER BY NumEmprunteur DESC LIMIT 1"))),
          loans(db, journal) {}

    static QString items(const char* rest) {
        return Item::fields().selectSql(QString::fromLatin1(rest));
    }
    // The connection these statements were prepared on, kept only to notice that the database has
    // been reopened.
    sqlite3* handle;
    Statement byCode, byCodeInOrder, byCodeAndIssue, byNumber, loansOf;
    Statement borrower, borrowerByPrefix, borrowerByName;
    LoanStore loans;
};

LoanDesk::LoanDesk(Library& library) : m_library(library) {}
LoanDesk::~LoanDesk() = default;

LoanDesk::Queries& LoanDesk::queries() {
    Database& db = m_library.db();
    // Rebuilding on a new handle keeps statements from pointing at a closed connection. The
    // journal path is read again at the same moment.
    if (!m_queries || m_queries->handle != db.handle())
        m_queries = std::make_unique<Queries>(db, m_library.paths().path(AppPaths::Journal));
    return *m_queries;
}

// The same list drives `loanDays`, so each entry must keep a two-digit-or-less count in its first
// two characters.
const QStringList& LoanDesk::durations() {
    static const QStringList all = {"7 jours", "14 jours", "01 mois", "02 mois",
                                    "03 mois", "06 mois",  "09 mois", "12 mois"};
    return all;
}

int LoanDesk::loanDays(const QString& duration) {
    // "NN jours" is NN days and "NN mois" NN times 30 days. A length in days that is not in
    // the list ("15 jours", kept from the settings) is taken as days, not as months.
    const QString text = duration.trimmed();
    bool ok = false;
    // Only the first two characters are parsed. "7 jours" gives 7, "14 jours" gives 14, "03 mois"
    // gives 90 and "12 mois" gives 360. Unparsable or non-positive text falls back to 7 days.
    const int n = text.left(2).trimmed().toInt(&ok);
    if (!ok || n <= 0)
        return 7;
    return text.endsWith(QLatin1String("jours")) ? n : n * 30;
}

void LoanDesk::message(const QString& text) const {
    m_library.prompter().warn(text);
}

// The due date is kept twice: `m_dueDate` as a QDate for the loan record, and its text for the
// screen. An empty duration is repaired first so `loanDays` is never handed blank text.
void LoanDesk::computeDueDate() {
    if (m_state.duration.trimmed().isEmpty())
        m_state.duration = QStringLiteral("7 jours");
    m_dueDate = m_library.clock().today().addDays(loanDays(m_state.duration));
    m_state.dueDate = Values::dateText(m_dueDate);
}

void LoanDesk::recomputeDueDate() {
    computeDueDate();
    m_state.dueDateBlue = true;
    // The next scan or Enter must not land on the button just clicked.
    m_state.focus = m_state.lendShown ? Focus::Lend : Focus::ItemCode;
}

// Clears only the copy's visible details. The codes and inventory number stay, so a search can run
// again.
void LoanDesk::clearItemShown() {
    m_state.title.clear();
    m_state.author.clear();
    m_state.genre.clear();
    m_state.place.clear();
    m_state.itemShown = false;
}

// Unlike `clearBorrower`, this keeps the borrower number, photo and loan counts.
void LoanDesk::clearBorrowerShown() {
    m_state.surname.clear();
    m_state.firstName.clear();
    m_state.classe.clear();
    m_state.namesShown = false;
    m_state.borrowerBarcode.clear();
    m_state.borrowerBarcodeShown = false;
}

void LoanDesk::clearBorrower() {
    State& s = m_state;
    s.borrower.clear();
    clearBorrowerShown();
    s.photo = {};
    s.photoTools = false;
    s.thumbnails.clear();
    s.loanCount.clear();
    s.lateCount.clear();
    m_situationShown = false;
}

// The due date shows today rather than a computed date until the next search computes one.
void LoanDesk::showCatalogued(const QString& code) {
    m_state.itemCode = code;
    m_state.dueDate = Values::dateText(m_library.clock().today());
    m_state.focus = Focus::Borrower;
}

// Resets the desk for a fresh session. The chosen duration survives a reopen; only when it is
// blank is the settings' default used, then seven days. Clearing `m_ready` means "Emprunter" does
// nothing until a search succeeds.
void LoanDesk::open() {
    State& s = m_state;
    s.notLendable = false;
    s.issue.clear();
    s.issueShown = false;
    s.loanCount.clear();
    s.lateCount.clear();
    s.cover = {};
    s.photo = {};
    s.thumbnails.clear();
    s.itemCode.clear();
    s.inventory.clear();
    s.borrower.clear();
    clearItemShown();
    s.namesShown = false;
    s.photoTools = false;
    s.lendShown = false;
    s.searchShown = true;
    s.itemBarcode.clear();
    s.barcodesShown = false;
    s.borrowerBarcode.clear();
    s.borrowerBarcodeShown = false;
    s.focus = Focus::ItemCode;
    s.dueDate = Values::dateText(m_library.clock().today());
    if (s.duration.trimmed().isEmpty())
        s.duration = m_library.settings().loanDuration;
    if (s.duration.trimmed().isEmpty())
        s.duration = QStringLiteral("7 jours");
    m_ready = false;
    m_situationShown = false;
}

LoanDesk::Next LoanDesk::itemChanged() {
    State& s = m_state;
    // A code changed after a search is not the copy on the screen: search again first.
    if (m_ready) {
        m_ready = false;
        s.lendShown = false;
        s.searchShown = true;
    }
    if (isSwitchCard(s.itemCode))
        return Next::ReturnDesk;
    // The pupil whose situation is shown has gone: the next book waits for its own card.
    if (m_situationShown && !s.batch)
        clearBorrower();
    // Twelve characters or fewer is still being typed or scanned, so nothing moves yet.
    if (s.itemCode.size() <= 12)
        return Next::Nothing;
    // The thirteenth character of a scan moves the focus on, so the scanner's Return lands
    // where an empty field ignores it.
    s.itemCode = Codes::deskRepair(s.itemCode);
    // A periodical needs its issue number, so the focus stops at the issue field before the
    // borrower field.
    s.issueShown = isPeriodical(s.itemCode);
    s.focus = s.issueShown ? Focus::Issue : Focus::Borrower;
    return Next::Nothing;
}

LoanDesk::Next LoanDesk::itemEnter() {
    State& s = m_state;
    if (isSwitchCard(s.itemCode))
        return Next::ReturnDesk;
    // A stray Enter on an empty desk would send the next book into the borrower field.
    if (s.itemCode.isEmpty() && isBlank(s.inventory))
        return Next::Nothing;
    // The prefix letter tells the scanned cards apart: 'E' is a borrower card and 'I' an inventory
    // label. Anything else is taken as the item's own code.
    s.itemCode = Codes::deskRepair(s.itemCode);
    if (startsWith(s.itemCode, 'E')) {
        // A borrower card scanned first: the book comes next, into the same field.
        s.borrower = s.itemCode.mid(1);
        s.itemCode.clear();
        s.focus = Focus::ItemCode;
        return Next::Nothing;
    }
    if (startsWith(s.itemCode, 'I')) {
        s.inventory = s.itemCode.mid(1);
        s.itemCode.clear();
        // The label is mapped to the copy's inventory number. When no copy matches, the borrower
        // is cleared too, so a half-entered loan cannot carry over.
        const std::optional<QString> inventory =
            inventoryOfLabel(queries().byNumber, queries().byCodeInOrder, s.inventory);
        if (!inventory) {
            s.inventory.clear();
            s.borrower.clear();
            message(m_library.texts().a(A140));
            s.focus = Focus::ItemCode;
            return Next::Nothing;
        }
        s.inventory = *inventory;
    }
    s.focus = Focus::Borrower;
    // In batch mode the remembered borrower is reused, so a book scan alone starts the search.
    if (s.batch && !s.batchBorrower.isEmpty()) {
        s.borrower = s.batchBorrower;
        return Next::Search;
    }
    return Next::Nothing;
}

void LoanDesk::issueEnter() {
    State& s = m_state;
    s.issue = Codes::deskRepair(s.issue);
    // An issue shorter than three characters keeps the focus in the issue field.
    if (s.issue.size() >= 3)
        s.focus = Focus::Borrower;
}

LoanDesk::Next LoanDesk::borrowerEnter() {
    State& s = m_state;
    if (startsWith(s.borrower, 'E'))
        s.borrower.remove(0, 1);
    if (s.borrower.isEmpty())
        return Next::Nothing;
    // More than four characters cannot be a borrower number here: it is taken as a book scanned
    // into the borrower field. The field is emptied, yet the search still runs.
    if (s.borrower.size() > 4) {
        message(QStringLiteral("Vous venez de doucher 2 livres de suite ") +
                Codes::deskRepair(s.borrower));
        s.borrower.clear();
    }
    s.borrower = Codes::deskRepair(s.borrower);
    s.focus = Focus::Search;
    return Next::Search;
}

bool LoanDesk::resolveSurnamePrefix() {
    State& s = m_state;
    s.borrower = s.borrower.toUpper();
    const QString text = Codes::trim(s.borrower);
    // Text of two characters or fewer, or text not starting with a letter A to Z, is left as it is
    // (a number, say). True means "no refusal shown".
    if (text.size() <= 2 || text.at(0) < QLatin1Char('A') || text.at(0) > QLatin1Char('Z'))
        return true;
    const std::optional<Borrower> found =
        firstBorrower(queries().borrowerByPrefix, {startsLike(text)});
    if (!found) {
        message(m_library.texts().a(A138));
        s.borrower.clear();
        return false;
    }
    // The surname prefix is replaced by the matching borrower's number, so later steps only ever
    // see a number. False means A138 was shown and the field cleared.
    s.borrower = QString::number(found->NumEmprunteur);
    return true;
}

LoanDesk::Picture LoanDesk::coverOf(const QString& images) const {
    return cover(m_library.paths(), images);
}

LoanDesk::Picture LoanDesk::photoOf(qint64 number, const QString& surname,
                                    const QString& firstName) {
    // Remembers whose photo was looked up, so a photo taken later can be stored for that borrower.
    m_photoBorrower = number;
    bool missing = false;
    const Picture found = photo(m_library.paths(), surname, firstName, &missing);
    m_state.photoTools = missing; // no photo yet: offer to take one
    return found;
}

void LoanDesk::photoStored(const Picture& photo) {
    m_state.photo = photo;
    m_state.photoTools = false;
}

void LoanDesk::loanSummary(const QList<Item>* loansRead) {
    State& s = m_state;
    // The borrower text is normalised in place, so the caller sees the repaired number afterwards.
    s.borrower = Codes::deskRepair(s.borrower.toUpper());
    if (isBlank(s.borrower)) {
        message(m_library.texts().a(A139));
        return;
    }
    s.thumbnails.clear();
    int count = 0, late = 0;
    const QDate today = m_library.clock().today();
    if (const std::optional<qint64> n = number(s.borrower)) {
        // `situationDisplay` passes the loans it has already read to avoid a second query. Other
        // callers let this read them by borrower number. A borrower text that is not a number
        // counts as zero loans.
        const QList<Item> loans = loansRead ? *loansRead : items(queries().loansOf, {*n});
        for (const Item& loan : loans) {
            ++count;
            // A loan with no valid due date counts as due today, so it is never late.
            const QDate due = loan.DateRetour.isValid() ? loan.DateRetour : today;
            // Only the first four loans, soonest due first by the query's ordering, get a cover
            // thumbnail. All loans are still counted.
            if (s.thumbnails.size() < 4) {
                Picture thumbnail = coverOf(loan.Images.left(30));
                thumbnail.hint = loan.Titre.left(50);
                s.thumbnails << thumbnail;
            }
            if (due < today)
                ++late;
        }
    }
    s.loanCount = QString::number(count);
    s.lateCount = QString::number(late);
    s.namesShown = true;
    s.borrowerYellow = false;
}

void LoanDesk::situationDisplay() {
    State& s = m_state;
    const std::optional<qint64> n = number(s.borrower);
    // This runs for a borrower entered with no book. An unknown number and a number with no
    // current loans both end with the field cleared and nothing shown.
    const QList<Item> loans = n ? items(queries().loansOf, {*n}) : QList<Item>();
    if (!n) {
        message(m_library.texts().a(A138));
        s.borrower.clear();
        return;
    }
    if (loans.isEmpty()) {
        message(m_library.texts().a(A141));
        s.borrower.clear();
        return;
    }
    // The borrower as their record names them: a copy lent by its number carries a marked
    // first name ("Léa *6*") that names no photo. The last loan stands in for a record that
    // is gone.
    const Item& last = loans.last();
    // The barcode is built from the number as it was typed, before the field is replaced by the
    // number stored on the last loan.
    s.borrowerBarcode = Codes::code39Text(Codes::trim(s.borrower));
    s.borrower = QString::number(last.NumEmprunteur);
    const std::optional<Borrower> record = firstBorrower(queries().borrower, {*n});
    if (record && !isBlank(record->EmpNom)) {
        s.surname = record->EmpNom;
        s.firstName = record->EmpPrenom;
        s.classe = record->Classe;
    } else {
        s.surname = last.EmpNom;
        s.firstName = LoanHistory::withoutNumberMark(last.EmpPrenom);
        s.classe = last.EmpClasse;
    }
    if (!isBlank(s.surname)) {
        s.photo = photoOf(last.NumEmprunteur, s.surname, s.firstName);
        s.borrowerBarcodeShown = true;
        m_situationShown = true;
    } else {
        message(m_library.texts().a(A138));
        clearBorrowerShown();
    }
    loanSummary(&loans);
    s.focus = Focus::ItemCode;
}

// A blank or non-numeric borrower ends in A138, as does a record with no surname.
void LoanDesk::findBorrower() {
    State& s = m_state;
    if (isBlank(s.borrower))
        return;
    const std::optional<qint64> n = number(s.borrower);
    const std::optional<Borrower> found =
        n ? firstBorrower(queries().borrower, {*n}) : std::nullopt;
    if (found && !isBlank(found->EmpNom)) {
        m_borrowerNumber = found->NumEmprunteur;
        s.borrower = QString::number(found->NumEmprunteur);
        s.borrowerBarcode = Codes::code39Text(s.borrower);
        s.surname = found->EmpNom;
        s.classe = found->Classe;
        s.firstName = found->EmpPrenom;
        s.photo = photoOf(found->NumEmprunteur, found->EmpNom, found->EmpPrenom);
        // Success shows the barcodes, swaps "Rechercher" for "Emprunter" and sets `m_ready`, the
        // one condition `lend()` checks before lending. `m_borrowerNumber` is the number the loan
        // will be written under.
        s.barcodesShown = true;
        s.borrowerBarcodeShown = true;
        s.searchShown = false;
        s.lendShown = true;
        s.focus = Focus::Lend;
        m_ready = true;
        return;
    }
    message(m_library.texts().a(A138));
    s.focus = Focus::Borrower;
    s.borrower.clear();
    clearBorrowerShown();
}

// Every search starts from a desk that cannot lend, with the due date recomputed from the current
// duration. Only a successful `findBorrower` at the end makes lending possible again.
LoanDesk::Next LoanDesk::search() {
    State& s = m_state;
    const Texts& texts = m_library.texts();
    // The spoken comments come later; until then the comment mark stays hidden.
    s.commentMark = false;
    s.notLendable = false;
    m_ready = false;
    s.lendShown = false;
    s.searchShown = true;
    m_borrowerNumber = 0;
    m_situationShown = false;
    computeDueDate();
    if (isSwitchCard(s.itemCode))
        return Next::ReturnDesk;

    // The fields as a scanner or a person left them.
    s.itemCode = Codes::deskRepair(s.itemCode);
    // An inventory label in either field ends up as a bare number in `inventory`, and the item
    // code is then emptied. The item field is read second, so a label there wins over one in the
    // inventory field.
    if (startsWith(s.inventory, 'I')) {
        s.inventory.remove(0, 1);
        s.itemCode.clear();
    }
    if (startsWith(s.itemCode, 'I')) {
        s.inventory = s.itemCode.mid(1);
        s.itemCode.clear();
    }
    // The 'E' prefix is dropped and the number rewritten in canonical form, so for example "E0042"
    // becomes "42".
    if (startsWith(s.borrower, 'E')) {
        s.borrower.remove(0, 1);
        if (const std::optional<qint64> n = number(s.borrower))
            s.borrower = QString::number(*n);
    }
    if (s.borrower.size() > 4) {
        message(QStringLiteral("Vous venez de doucher 2 livres de suite ") + s.borrower);
        s.borrower.clear();
    }
    // The item code as typed, restored later when the short-code look-up finds nothing.
    const QString saved = s.itemCode;
    s.inventory = Codes::deskRepair(s.inventory);

    Queries& q = queries();
    bool found = false;
    // Searching by inventory number alone needs the copy to exist. If it does not, the search
    // stops after clearing the borrower.
    if (!isBlank(s.inventory) && s.itemCode.isEmpty()) {
        const std::optional<qint64> n = number(s.inventory);
        if (!n || items(q.byNumber, {*n}).isEmpty()) {
            message(texts.a(A140));
            s.borrower.clear();
            return Next::Nothing;
        }
        found = true;
    }
    // A six-character code with a leading zero is shortened to five, which the short-code look-up
    // below then accepts.
    if (s.itemCode.size() == 6 && s.itemCode.startsWith(QLatin1Char('0')))
        s.itemCode.remove(0, 1);
    s.borrower = Codes::deskRepair(s.borrower);
    const bool borrowerKnown = resolveSurnamePrefix();
    // An unknown surname with no book entered ends the search. With a book entered, the copy is
    // still shown.
    if (!borrowerKnown && s.itemCode.isEmpty() && isBlank(s.inventory))
        return Next::Nothing;

    // A borrower alone: what they hold.
    if (s.itemCode.isEmpty() && isBlank(s.inventory) && !isBlank(s.borrower)) {
        situationDisplay();
        return Next::Nothing;
    }

    // Codes of one to five characters are looked up as Isbn13 values. The first row, ordered by
    // copy count then number, supplies the full code and the inventory number.
    if (!s.itemCode.isEmpty() && s.itemCode.size() <= 5 && isBlank(s.inventory)) {
        const QList<Item> rows = items(q.byCode, {Codes::trim(s.itemCode)});
        if (!rows.isEmpty()) {
            s.itemCode = rows.first().Isbn13;
            s.inventory = QString::number(rows.first().NumLivre);
            found = true;
        }
    }
    if (!found) {
        if (s.itemCode.isEmpty() && isBlank(s.inventory)) {
            s.focus = Focus::ItemCode;
            s.itemYellow = s.inventoryYellow = true;
            return Next::Nothing;
        }
        s.itemCode = saved;
    }
    // Twelve digits are taken as an EAN-13 missing its leading zero; thirteen characters mean a
    // complete code, so the focus moves to the borrower.
    if (s.itemCode.size() == 12)
        s.itemCode.prepend(QLatin1Char('0'));
    if (s.itemCode.size() == 13)
        s.focus = Focus::Borrower;

    s.photoTools = false;
    s.itemYellow = s.inventoryYellow = false;
    s.itemCode = Codes::deskRepair(s.itemCode);
    s.itemShown = true;
    s.barcodesShown = true;
    s.borrowerBarcodeShown = true;
    // Codes starting "B0" are kept as they are. Any other code is reduced to its digits, and ten
    // digits are converted from ISBN-10 to ISBN-13 along with their barcode text.
    if (!startsWith(s.itemCode, 'B') || !s.itemCode.mid(1).startsWith(QLatin1Char('0'))) {
        s.itemCode = Codes::digitFilter(s.itemCode);
        if (s.itemCode.size() == 10) {
            if (const std::optional<QString> isbn13 = Codes::isbn10To13(s.itemCode)) {
                s.itemCode = *isbn13;
                s.itemBarcode = Codes::ean13FontText(*isbn13).value_or(QString());
            }
        }
    }
    s.itemCode = Codes::trim(s.itemCode);

    // The copies.
    QList<Item> rows;
    if (isPeriodical(s.itemCode)) {
        bool scanned = false;
        // `scanned` reports that the issue came from a scan, which moves the focus on. An empty
        // issue stops the search and asks for it.
        s.issue = issueCode(s.issue, &scanned);
        if (scanned)
            s.focus = Focus::Borrower;
        if (s.issue.isEmpty()) {
            s.issueShown = true;
            s.focus = Focus::Issue;
            s.issueYellow = true;
            return Next::Nothing;
        }
        s.issueShown = true;
        s.issueYellow = false;
        rows = items(q.byCodeAndIssue, {s.itemCode, Codes::trim(s.issue)});
    } else if (!isBlank(s.inventory) && s.itemCode.isEmpty()) {
        // A non-numeric inventory is looked up as copy 0.
        rows = items(q.byNumber, {number(s.inventory).value_or(0)});
    } else {
        rows = items(q.byCode, {s.itemCode});
    }
    // The inventory field is overwritten with the copy actually shown, which is the copy
    // `copyShown` would lend.
    std::optional<Item> shown = copyShown(rows);
    if (shown) {
        s.title = shown->Titre;
        s.author = shown->Auteur;
        s.genre = shown->Genre;
        s.place = shown->LieuRangement;
        s.itemBarcode = shown->CodeBarres;
        s.inventory = QString::number(shown->NumLivre);
    } else {
        s.title.clear();
        s.author.clear();
        s.genre.clear();
        s.place.clear();
        s.itemBarcode.clear();
    }

    if (isBlank(s.title)) {
        // An internal number typed without its leading zeros.
        if (!s.itemCode.isEmpty() && s.itemCode.size() < 5) {
            s.itemCode = Codes::internalNumber(s.itemCode);
            shown = copyShown(items(q.byCode, {s.itemCode}));
            s.title = shown ? shown->Titre : QString();
            s.author = shown ? shown->Auteur : QString();
            s.itemBarcode = shown ? shown->CodeBarres : QString();
            if (shown)
                s.inventory = QString::number(shown->NumLivre);
        }
        if (isBlank(s.title)) {
            const bool catalogue = m_library.prompter().confirm(texts.b(B21), texts.b(B22));
            // Only a code starting with 978 can go to new-book entry. Any other code is dropped
            // even when the user agreed to catalogue it.
            if (catalogue && s.itemCode.startsWith(QLatin1String("978"))) {
                s.focus = Focus::Borrower;
                m_newBookCode = s.itemCode;
                s.title.clear();
                s.author.clear();
                clearBorrowerShown();
                return Next::NewBookEntry;
            }
            s.itemCode.clear();
            s.issue.clear();
            s.focus = Focus::ItemCode;
            clearItemShown();
            clearBorrower(); // nobody's names stay for the next pupil's book
            return Next::Nothing;
        }
    }

    // A copy found but not lendable is still shown, flagged by `notLendable`. The borrower typed
    // here becomes the batch borrower for the following books.
    s.cover = coverOf(shown ? shown->Images : QString());
    s.notLendable = shown && !shown->Empruntable;
    s.batchBorrower = s.borrower;
    if (borrowerKnown) // else A138 has just been shown
        loanSummary();
    // Runs even when the borrower was unknown, so a failed look-up always ends with the borrower
    // field cleared and focused.
    findBorrower();
    return Next::Nothing;
}

std::optional<Item> LoanDesk::chooseCopy(bool byInventory) {
    State& s = m_state;
    const Texts& texts = m_library.texts();
    Queries& q = queries();
    if (byInventory) {
        // By inventory number there is one copy to check. If it is out or not lendable, the
        // refusal names the holder's number and names.
        const QList<Item> rows = items(q.byNumber, {number(s.inventory).value_or(0)});
        if (rows.isEmpty()) {
            message(texts.a(A140));
            return std::nullopt;
        }
        const Item& copy = rows.first();
        if (!lendable(copy)) {
            message(texts.a(A128) + QString::number(copy.NumEmprunteur) + QLatin1Char(' ') +
                    copy.EmpNom + QLatin1Char(' ') + copy.EmpPrenom);
            return std::nullopt;
        }
        return copy;
    }
    s.itemCode = Codes::trim(s.itemCode);
    QList<Item> rows;
    // A periodical without an issue cannot pick a copy; the request for the issue takes the place
    // of a refusal message.
    if (isPeriodical(s.itemCode)) {
        if (isBlank(s.issue)) {
            s.issueShown = true;
            s.focus = Focus::Issue;
            s.issueYellow = true;
            return std::nullopt;
        }
        rows = items(q.byCodeAndIssue, {s.itemCode, Codes::trim(s.issue)});
    } else {
        rows = items(q.byCodeInOrder, {s.itemCode});
    }
    QString holders;
    // The first lendable copy in NumLivre order is lent. While scanning, the holders of copies
    // already out are gathered for the refusal text.
    for (const Item& row : rows) {
        if (lendable(row))
            return row;
        if (!isBlank(row.EmpNom)) // a free copy that cannot be lent holds nobody
            holders += row.EmpPrenom + QLatin1Char(' ') + row.EmpNom + QLatin1Char(' ') +
                       row.EmpClasse + QStringLiteral(" N°: ") +
                       QString::number(row.NumEmprunteur) + QStringLiteral("\r\n");
    }
    // The last row decides which refusal is shown. If it is lendable, all copies are out and their
    // holders are listed; otherwise the generic A129 is shown.
    if (!rows.isEmpty() && rows.last().Empruntable) {
        const QString end = QStringLiteral("\r\n");
        message(texts.a(A130) + end + texts.a(A131) + end + texts.a(A132) + end + holders);
    } else {
        message(texts.a(A129));
    }
    s.issue.clear();
    s.issueShown = false;
    return std::nullopt;
}

LoanDesk::Next LoanDesk::lend() {
    State& s = m_state;
    if (!m_ready)
        return Next::Nothing; // "Emprunter" follows a search that found the copy and borrower
    if (s.batch)
        s.borrower = s.batchBorrower;
    // The loan is by inventory number only when no item code is left on the screen, the same test
    // `search()` used.
    const bool byInventory = !isBlank(s.inventory) && s.itemCode.isEmpty();
    // Unchanged lets the refusal path tell whether `chooseCopy` already placed the focus, on the
    // issue field for example.
    s.focus = Focus::Unchanged;
    const std::optional<Item> copy = chooseCopy(byInventory);
    if (!copy) {
        // Refused: the next scan goes to the item field ("Emprunter" stays for another try).
        if (s.focus == Focus::Unchanged)
            s.focus = Focus::ItemCode;
        return Next::Nothing;
    }

    // The copy's lend counter, advanced for this loan.
    const QString timesLent = nextLoanCount(copy->NbreFoisEmprunte);
    const QDate today = m_library.clock().today();
    const QString todayText = Values::dateText(today);
    // The first name shows which copy went out when it was lent by its number; the name gives
    // way so the mark stays whole within the column.
    QString firstName = s.firstName.left(12);
    if (byInventory) {
        const QString mark = QStringLiteral(" *") + Codes::trim(s.inventory) + QStringLiteral("* ");
        // The stored first name may hold twenty characters in all. With inventory 6 the trimmed
        // mark "*6*" is 3 long, so room is 16 and the name, already cut to 12, keeps all of it:
        // "Léa" becomes "Léa *6*" after trimming.
        const int room = 20 - int(mark.trimmed().size()) - 1;
        firstName = firstName.left(qMax(0, room)) + mark;
    }

    // A periodical's title carries its issue, so the journal tells issues apart.
    QString title = copy->Titre;
    if (isPeriodical(s.itemCode))
        title += QLatin1Char('-') + s.issue;
    LoanStore::Loan loan;
    loan.copy = copy->NumLivre;
    // The number found by `findBorrower`, not the text in the field, which batch mode may have
    // replaced.
    loan.borrower = m_borrowerNumber;
    loan.surname = Codes::trim(s.surname);
    loan.firstName = Codes::trim(firstName);
    loan.classe = Codes::trim(s.classe);
    loan.lent = today;
    loan.due = m_dueDate;
    loan.timesLent = timesLent;
    LoanStore& loans = queries().loans;
    // Written together or not at all; the messages wait until the file is free again.
    LoanStore::Lent lent = LoanStore::Lent::Done;
    {
        // The transaction is committed only when `lend` reports Done, and its scope closes before
        // any message is shown.
        Transaction transaction(m_library.db());
        lent = loans.lend(loan, {QStringLiteral("Sortie"), todayText, s.itemCode,
                                 title + QStringLiteral(" []"), copy->Auteur, s.surname, firstName,
                                 s.classe, QString::number(m_borrowerNumber), copy->Genre});
        if (lent == LoanStore::Lent::Done)
            transaction.commit();
    }
    if (lent != LoanStore::Lent::Done) {
        // Lent from another desk, or the borrower removed, since the search.
        message(m_library.texts().a(lent == LoanStore::Lent::CopyTaken ? A129 : A138));
        s.focus = Focus::ItemCode;
        return Next::Nothing;
    }
    // The journal is written after the commit; a failure is reported without undoing the loan.
    if (const Outcome journaled = loans.flushJournal(); !journaled)
        m_library.prompter().error(journaled.text());
    resetAfterLoan();
    return s.batch && !s.batchBorrower.isEmpty() ? Next::Search : Next::Nothing;
}

void LoanDesk::resetAfterLoan() {
    State& s = m_state;
    m_ready = false;
    s.focus = Focus::ItemCode;
    s.itemCode.clear();
    s.issue.clear();
    s.title.clear();
    s.author.clear();
    s.inventory.clear();
    if (!s.batch) {
        s.borrower.clear();
        s.firstName.clear();
        s.surname.clear();
        // Outside batch mode the borrower is dropped after each loan, and the class of the pupil
        // just served is passed to the library.
        m_library.setListsClass(s.classe);
        s.namesShown = false;
    } else if (!s.batchBorrower.isEmpty()) {
        s.borrower = s.batchBorrower;
    }
    s.thumbnails.clear();
    s.itemBarcode.clear();
    s.borrowerBarcode.clear();
    s.itemShown = false;
    s.barcodesShown = false;
    s.borrowerBarcodeShown = false;
    s.photoTools = false;
    s.cover = {};
    s.photo = {};
    s.searchShown = true;
    s.lendShown = false;
    // The count shown is bumped locally instead of read again, so it includes the loan just made.
    s.loanCount = QString::number(s.loanCount.toInt() + 1);
    s.issueShown = false;
}

// Empties every field and flag a search could set. The borrower is dropped even in batch mode, but
// the batch borrower and the duration stay.
void LoanDesk::cancel() {
    State& s = m_state;
    m_ready = false;
    m_situationShown = false;
    s.focus = Focus::ItemCode;
    s.itemCode.clear();
    s.issue.clear();
    s.inventory.clear();
    s.borrower.clear();
    clearItemShown();
    clearBorrowerShown();
    s.photoTools = false;
    s.notLendable = false;
    s.cover = {};
    s.photo = {};
    s.searchShown = true;
    s.lendShown = false;
    s.itemBarcode.clear();
    s.barcodesShown = false;
    s.dueDateBlue = false;
    s.itemYellow = s.inventoryYellow = s.issueYellow = s.borrowerYellow = false;
    s.loanCount.clear();
    s.lateCount.clear();
    s.issueShown = false;
    s.thumbnails.clear();
}

LoanDesk::Next LoanDesk::confirm(const QString& typed) {
    State& s = m_state;
    const QString code = Codes::deskRepair(Codes::trim(typed));
    // An empty scan, or any scan while the desk is not ready, behaves like the button; `lend()`
    // itself refuses when nothing was found.
    if (code.isEmpty() || !m_ready)
        return lend();
    if (startsWith(code, 'E')) {
        // A card scanned onto "Emprunter": the same book for that borrower.
        m_ready = false;
        s.borrower = code.mid(1);
        return Next::Search;
    }
    // For an inventory label the copy on the screen must have been chosen by number, with no item
    // code. Any other scan is compared after reduction to an item code.
    const bool sameItem = startsWith(code, 'I') ? s.itemCode.isEmpty() && code.mid(1) == s.inventory
                                                : DeskSupport::itemCode(code) == s.itemCode;
    // In batch mode the second scan of the book on the screen lends it; otherwise a scan never
    // confirms a loan, Enter does.
    if (sameItem && s.batch)
        return lend();
    // Another book scanned onto "Emprunter" is searched, never lent in place of the one on the
    // screen.
    m_ready = false;
    if (startsWith(code, 'I')) {
        s.itemCode.clear();
        s.inventory = code.mid(1);
    } else {
        s.itemCode = code;
        s.inventory.clear();
    }
    s.issue.clear();
    return Next::Search;
}

// The surname and first-name fields become search inputs, and lending is closed until the search
// ends.
void LoanDesk::startNameSearch() {
    State& s = m_state;
    m_ready = false;
    s.nameSearch = true;
    s.photo = {};
    s.surname.clear();
    s.firstName.clear();
    s.classe.clear();
    s.namesShown = true;
    s.lendShown = false;
    s.searchShown = false;
    s.focus = Focus::Surname;
}

void LoanDesk::runNameSearch() {
    State& s = m_state;
    // Both names are reduced to search keys to match SEARCHKEY in the query. With both empty, the
    // search is abandoned.
    const QString surname = TextUtils::searchKey(s.surname);
    const QString firstName = TextUtils::searchKey(s.firstName);
    if (surname.isEmpty() && firstName.isEmpty()) {
        endNameSearch();
        return;
    }
    const std::optional<Borrower> found =
        firstBorrower(queries().borrowerByName, {startsLike(surname), startsLike(firstName)});
    if (!found) {
        message(m_library.texts().a(A138));
        s.focus = Focus::Surname;
        return;
    }
    s.borrower = QString::number(found->NumEmprunteur);
    s.surname = found->EmpNom;
    s.firstName = found->EmpPrenom;
    s.classe = found->Classe;
    s.photo = photoOf(found->NumEmprunteur, found->EmpNom, found->EmpPrenom);
    loanSummary(); // their own loans, not the desk's count
    // `endNameSearch` hides the issue field, so its visibility is saved across the call.
    const bool issueShown = s.issueShown;
    endNameSearch();
    s.issueShown = issueShown; // the issue typed before stays
}

void LoanDesk::endNameSearch() {
    State& s = m_state;
    s.nameSearch = false;
    s.namesShown = true;
    // The copy stays visible only if a title was found before the name search began.
    s.itemShown = !s.title.isEmpty();
    s.issueShown = false;
    // The desk waits: "Rechercher" finds the borrower's number before anything is lent.
    m_ready = false;
    s.lendShown = false;
    s.searchShown = true;
    s.focus = Focus::Search;
}

// Returns the folder of the borrower's returned-loan history, or nullopt after a message.
std::optional<QString> LoanDesk::historyFolder() {
    const State& s = m_state;
    const Texts& texts = m_library.texts();
    // Only the borrower whose names "Rechercher" put on the desk: a number typed alone shows
    // nobody's history.
    if (isBlank(s.borrower) || !s.namesShown || s.nameSearch || isBlank(s.surname)) {
        message(texts.a(A176));
        return std::nullopt;
    }
    const std::optional<QString> folder =
        LoanHistory::folder(m_library.paths(), s.classe, s.surname, s.firstName);
    // When no folder path can be built, the message still shows the path the history would have,
    // assembled from the same class, surname and first-name parts.
    if (!folder || !QFileInfo(*folder).isDir()) {
        // Nothing returned yet under that name, or a name that cannot be a folder at all.
        const QString shown = folder.value_or(
            LoanHistory::root(m_library.paths()) + QLatin1Char('/') +
            (isBlank(s.classe) ? QString() : s.classe + QLatin1Char('/')) + s.surname +
            QLatin1Char('.') + LoanHistory::folderFirstName(s.firstName));
        message(texts.a(A177) + shown);
        return std::nullopt;
    }
    return folder;
}

// Shown when batch mode is switched on.
QString LoanDesk::batchText() {
    return QStringLiteral("Autorise l'emprunt de plusieurs livres par le même emprunteur, pour "
                          "aller plus vite scanner 2 X pour valider");
}

void LoanDesk::setBatch(bool on) {
    State& s = m_state;
    s.batch = on;
    if (on) {
        m_library.prompter().info(batchText());
        return;
    }
    // Leaving batch mode forgets the remembered borrower, so the next book needs its own card.
    s.borrower.clear();
    s.batchBorrower.clear();
    s.namesShown = false;
}

// The lines are taken as pairs: an item code followed by its borrower. The first pair is loaded at
// once.
LoanDesk::Next LoanDesk::startEmergency(const QStringList& lines) {
    m_emergency = lines;
    m_state.emergencyShown = true;
    return takeEmergencyPair(0);
}

// The first entry not yet used starts the next pair. When all entries are used, the emergency
// panel closes.
LoanDesk::Next LoanDesk::nextEmergency() {
    for (int at = 0; at < m_emergency.size(); ++at)
        if (!m_emergency.at(at).isEmpty())
            return takeEmergencyPair(at);
    m_state.emergencyShown = false;
    return Next::Nothing;
}

LoanDesk::Next LoanDesk::takeEmergencyPair(int at) {
    State& s = m_state;
    s.itemCode = m_emergency.value(at);
    s.borrower = m_emergency.value(at + 1);
    // Both entries of the pair are emptied, so `nextEmergency` skips them. The bound stops at the
    // end of a list with an odd number of lines.
    for (int i = at; i <= at + 1 && i < m_emergency.size(); ++i)
        m_emergency[i].clear();
    // The borrower code is normalised as in `search()`, so a stored card like "E0042" becomes
    // "42".
    if (startsWith(s.borrower, 'E')) {
        s.borrower.remove(0, 1);
        if (const std::optional<qint64> n = number(s.borrower))
            s.borrower = QString::number(*n);
    }
    s.inventory.clear();
    s.issue.clear();
    s.searchShown = true;
    s.focus = Focus::Search;
    return Next::Search;
}
