/*
 * Checks a NewBook and stores it as one or more copies in Table1 in a single transaction, then
 * journals it, renames waiting cover files and clears the entry for the next book. save() makes
 * every refusing check before it writes anything, so a failure leaves the database untouched.
 * coverName picks the Images name for non-periodicals, and showStored fills an entry from a stored
 * copy. Problems found after the commit, a journal flush or a rename, become warnings in the
 * Result while save() still returns ok.
 */
#include "catalogue/BookSave.h"

#include "catalogue/BookText.h"
#include "catalogue/Codes.h"
#include "core/AppPaths.h"
#include "core/Clock.h"
#include "core/Library.h"
#include "core/TextIds.h"
#include "db/Database.h"
#include "db/ItemStore.h"
#include "db/JournalQueue.h"
#include "db/Statement.h"
#include "db/TableWriter.h"
#include "db/Transaction.h"
#include "db/Values.h"

#include <QFile>
#include <QFileInfo>

namespace {
// An isbn10 beginning with 'B' is never converted to an ISBN-13, and its cover is named after the
// code.
bool startsWithB(const QString& text) {
    return text.startsWith(QLatin1Char('B'));
}
QString jpg(const QString& name) {
    return name + QStringLiteral(".jpg");
}
} // namespace

// Only the title's descriptive fields are copied; place, genre, owner, theme and copies keep what
// was entered.
void showStored(NewBook& b, const Item& first) {
    b.title = first.Titre;
    b.code = first.Isbn13;
    b.author = first.Auteur;
    b.publisher = first.Editeur;
    b.date = first.Date_parution;
    b.pages = first.Pages;
    b.isbn10 = first.Isbn10;
    b.images = first.Images;
    b.summary = first.Resume;
}

// Returns code.jpg when a waiting cover exists, when code.jpg already exists, when Images is empty
// and a cover exists under the ISBN-13 converted from a 10-character isbn10, or when isbn10 begins
// with 'B'. Otherwise it returns sourceCoverName if that is a safe file name, else code.jpg.
QString BookSave::coverName(const NewBook& b, bool waitingCover) const {
    const AppPaths& paths = m_library.paths();
    const QString covers = QString::fromLatin1(AppPaths::CoversDir) + QLatin1Char('/');
    const auto exists = [&](const QString& name) {
        // The name is checked before the file system is touched.
        return AppPaths::isSafeFileName(name) && QFileInfo(paths.path(covers + name)).isFile();
    };
    const QString own = jpg(b.code);
    // A cover obtained before the code was known is renamed after it once the book is stored.
    bool found = waitingCover || exists(own);
    // images only decides whether the ISBN-10 lookup is tried: a non-empty Images skips it.
    QString images = found ? own : b.images.trimmed();
    if (images.isEmpty() && b.isbn10.size() == 10 && !startsWithB(b.isbn10))
        found = exists(jpg(Codes::isbn10To13(b.isbn10).value_or(QString())));
    if (found || startsWithB(b.isbn10))
        return own;
    return AppPaths::isSafeFileName(b.sourceCoverName) ? b.sourceCoverName : own;
}

Outcome BookSave::save(NewBook& b, Result* result) {
    Result local;
    // Callers may pass no Result; a local one is filled instead.
    Result& r = result ? *result : local;
    // Clears a reused Result so that stored copies and warnings from an earlier save do not
    // remain.
    r = Result();
    const Texts& texts = m_library.texts();
    const AppPaths& paths = m_library.paths();
    const QString covers = QString::fromLatin1(AppPaths::CoversDir) + QLatin1Char('/');
    const auto refuse = [](const QString& text) { return Outcome::failure(text); };

    // Everything is checked before anything is written.
    QString code = Codes::trim(b.code);
    const QString title = BookText::title(b.title).trimmed();
    QString images = b.images.trimmed();
    if (title.isEmpty()) {
        r.titleMissing = true;
        return refuse(QStringLiteral("Le titre est obligatoire."));
    }
    // For a hand entry, a code of 1 to 5 characters becomes an internal number; a longer code is
    // used as typed.
    if (b.manual) {
        if (!code.isEmpty() && code.size() <= 5) {
            code = Codes::internalNumber(code);
            images = jpg(code);
            if (!AppPaths::isSafeFileName(images))
                return refuse(texts.a(A248) + b.code);
            // A number typed by hand must not be another title's.
            for (const Item& other : ItemStore::findByCode(m_library.db(), code))
                if (other.Titre.trimmed() != title)
                    return refuse(texts.a(A247) + code);
        }
    }
    // An empty code becomes the placeholder, which each inserted row replaces with its own number
    // further on.
    if (code.isEmpty())
        code = QStringLiteral("00000");
    if (!AppPaths::isSafeFileName(jpg(code)))
        return refuse(texts.a(A248) + code);
    bool copiesOk = false;
    // The copy count must parse after trimming and lie between 1 and 999: " 2 " gives 2, while ""
    // or "0" is refused.
    const int copies = b.copies.trimmed().toInt(&copiesOk);
    if (!copiesOk || copies < 1 || copies > 999)
        return refuse(texts.a(A245) + b.copies);
    QString priceText = Codes::priceFilter(b.price);
    double price = 0;
    // A filtered price that is empty or only a comma is stored as 0.
    if (!priceText.isEmpty() && priceText != QLatin1String(",")) {
        const std::optional<double> read = Values::readCurrency(priceText);
        if (!read)
            return refuse(texts.a(A246) + b.price);
        price = *read;
    }
    QString isbn10 = b.isbn10.trimmed();
    // Only a 10-character isbn10 that does not begin with 'B' is validated; any other length
    // passes unchecked.
    if (isbn10.size() == 10 && !startsWithB(isbn10) && !Codes::isbn10To13(isbn10))
        return refuse(texts.a(A244) + isbn10);

    const bool periodical = Codes::isPressCode(code);
    if (startsWithB(isbn10))
        images = jpg(code);
    if (periodical) {
        // A periodical stores its issue in Isbn10 as barcode text, and its cover is named
        // code_issue.jpg; coverName is not used for it.
        const QString issue = Codes::issueNumber(b.issue);
        isbn10 = Codes::code39Text(issue);
        images = code + QLatin1Char('_') + jpg(issue);
    }
    const std::optional<QString> barcode = Codes::storedBarcodeText(code, isbn10);
    if (!barcode)
        return refuse(texts.a(A244) + code);
    // More than 3 copies only adds a notice; the save goes on.
    if (copies > 3)
        r.notice = texts.a(A85) + QString::number(copies) + texts.a(A86);

    // The values every copy stores.
    NewBook prepared = b;
    prepared.code = code;
    prepared.isbn10 = isbn10;
    prepared.images = images;
    // A file named only ".jpg" in the covers directory is a cover obtained before the code was
    // known.
    const bool waiting = QFileInfo(paths.path(covers + QStringLiteral(".jpg"))).isFile();
    if (!periodical)
        images = coverName(prepared, waiting);
    const QString summary = BookText::summary(b.summary);
    QString language = b.language.isEmpty() ? m_library.settings().language : b.language;
    language.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    Item item;
    item.Titre = title;
    item.Auteur = BookText::field(b.author).trimmed();
    item.Editeur = BookText::field(b.publisher).trimmed();
    item.Date_parution = BookText::field(b.date).trimmed();
    // Binding and pages share one field: an empty binding with pages "120" gives "120".
    item.Pages = BookText::field(b.binding.trimmed() + QLatin1Char(' ') + b.pages).trimmed();
    item.Isbn13 = code;
    item.Isbn10 = isbn10;
    item.Type = QStringLiteral("LIVRE");
    item.Genre = b.genre.trimmed();
    item.LieuRangement = b.place.trimmed();
    item.Proprio = b.owner.trimmed();
    item.Mot_Cle = b.theme.trimmed();
    item.Resume = summary.trimmed();
    item.Langue = language.left(30);
    item.Prix_Client = price;
    item.Descripteur =
        BookText::descriptors(title, summary, b.dewey, m_library.keywordTable()).trimmed();
    item.Images = images;
    item.CodeBarres = *barcode;
    // The barcode is flagged for printing when asked, for codes shorter than 13 characters such as
    // internal numbers and the placeholder, and for periodicals.
    item.IMP_CodeBarres = b.print || code.size() < 13 || periodical;
    item.MaxExemplaire = true;
    item.Empruntable = true;
    item.Emprunte = b.scannerMark;

    Database& db = m_library.db();
    QString placeholderCover; // what 00000.jpg becomes, when a placeholder got a number
    // Journal lines are queued here and written only after the commit.
    JournalQueue journal(db, paths.path(AppPaths::Journal));
    {
        Transaction transaction(db);
        Statement count(db, QStringLiteral("SELECT COUNT(*) FROM Table1 WHERE Isbn13 = ?"));
        Statement older(db, QStringLiteral("UPDATE Table1 SET MaxExemplaire = ? WHERE Isbn13 = ?"));
        const FieldTable<Item>& fields = Item::fields();
        // One INSERT is prepared once and reused for every copy.
        TableWriter insert(db, fields.name(), fields.writtenColumns()); // one prepared INSERT
        Statement numbered(db, QStringLiteral("UPDATE Table1 SET Isbn13 = ?, CodeBarres = ?, "
                                              "Images = ?, IMP_CodeBarres = 1 WHERE NumLivre = ?"));
        Statement taken(db, QStringLiteral("SELECT 1 FROM Table1 WHERE Isbn13 = ? LIMIT 1"));
        // The query is reset after each test so the same statement can be bound again in the loop.
        const auto isTaken = [&taken](const QString& candidate) {
            taken.bind({candidate});
            const bool found = taken.next();
            taken.reset();
            return found;
        };
        for (int k = 0; k < copies; ++k) {
            count.bind({code});
            count.next();
            const qint64 stored = count.integer(0);
            count.reset();
            // The newest copy of a title is its representative; internal numbers keep all.
            older.run({code.size() == 5 ? 1 : 0, code});
            item.NbrExemplaire = code.size() == 5 ? 1 : int(stored + 1);
            const qint64 number = insert.insert(fields.values(item));
            if (code == QLatin1String("00000") && !startsWithB(isbn10)) {
                // The placeholder becomes the row's own number, unless a number typed by hand
                // already holds it: then the next free one, so that two titles never share one.
                qint64 free = number;
                // Numbering starts from the new row's number and moves up one at a time until an
                // internal number no copy uses is found.
                QString own = Codes::internalNumber(free);
                while (isTaken(own))
                    own = Codes::internalNumber(++free);
                // With a 10-character isbn10, the cover is named after its ISBN-13; otherwise it
                // is named after the new number.
                const QString cover =
                    isbn10.size() == 10 ? jpg(Codes::isbn10To13(isbn10).value_or(own)) : jpg(own);
                numbered.run({own, Codes::code39Text(own), cover, number});
                // Only the first copy's cover name is kept, because there is a single 00000.jpg to
                // rename.
                if (placeholderCover.isEmpty())
                    placeholderCover = cover;
            }
            // Each copy is read back, so the Result shows the stored values, including the
            // renumbered code.
            r.stored << *ItemStore::find(db, number);
        }
        // One line per save, whatever the number of copies, with the last copy's values.
        const Item& last = r.stored.last();
        journal.add({QStringLiteral("NouveauLivre"),
                     m_library.clock().today().toString(QStringLiteral("dd/MM/yyyy")), code,
                     last.Titre, last.Auteur, last.Editeur, QStringLiteral(" "),
                     QStringLiteral(" "), QStringLiteral(" "), last.Genre});
        transaction.commit();
    }
    // The journal is written after the commit; a failure here becomes a warning, and the book is
    // not removed.
    const Outcome journaled = journal.flush();

    // Covers obtained before the code was known take their name now; nothing is overwritten.
    const auto rename = [&](const QString& from, const QString& to) {
        const QString source = paths.path(covers + from);
        const QString target = paths.path(covers + to);
        // A rename happens only when the source exists and the target does not; a failed rename
        // becomes a warning.
        if (QFileInfo(source).isFile() && !QFileInfo::exists(target) &&
            !QFile::rename(source, target))
            r.warnings << QStringLiteral("La couverture %1 n'a pas pu être renommée en %2.")
                              .arg(source, to);
    };
    if (waiting)
        rename(QStringLiteral(".jpg"), jpg(code));
    if (!placeholderCover.isEmpty())
        rename(QStringLiteral("00000.jpg"), placeholderCover);

    // The entry is ready for the next book; the persistent fields stay.
    const NewBook kept = b;
    // Only place, genre, owner, theme and the hand-entry flag survive the reset; every other field
    // returns to its default.
    b = NewBook();
    b.place = kept.place;
    b.genre = kept.genre;
    b.owner = kept.owner;
    b.theme = kept.theme;
    b.manual = kept.manual;
    if (!journaled)
        r.warnings.prepend(journaled.text()); // the book is stored all the same
    return Outcome::ok();
}
