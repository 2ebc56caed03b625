/*
 * Builds the lists of copies out and overdue from the copies table. rows() picks and orders the
 * copies from the filter, and overdue() keeps those past their due date in the class. write()
 * turns them into an HTML page and, for every kind but the out pictures page, a semicolon file.
 * Each page is assembled in memory between pageHead() and pageEnd(), with text values passed
 * through esc() and picture paths through src(). The picture pages read every borrower's names
 * once through borrowerNames() so photoPath() can find each photo. prepare() should run on the
 * filter first so the borrower box holds a bare number when rows() binds it.
 */
#include "circulation/LoanLists.h"

#include "catalogue/Codes.h"
#include "circulation/DeskSupport.h"
#include "core/AppPaths.h"
#include "core/AtomicFile.h"
#include "core/Clock.h"
#include "core/Library.h"
#include "core/MailSender.h"
#include "core/PictureFiles.h"
#include "core/PrivateFolder.h"
#include "core/TextFile.h"
#include "core/TextIds.h"
#include "core/TextUtils.h"
#include "db/Database.h"
#include "db/Statement.h"
#include "db/Values.h"

#include <QFileInfo>
#include <QHash>
#include <QUrl>

namespace {
using Kind = LoanLists::Kind;

// Control characters are turned to blanks first, then the HTML specials (&, <, >, double quote)
// are escaped, so the result fits both cell text and a quoted attribute.
QString esc(const QString& text) {
    return TextUtils::controlsToBlanks(text).toHtmlEscaped();
}

// A path of the data folder as a page names it: each part percent-encoded, then escaped.
QString src(const QString& path) {
    // Slashes are kept so the folder structure stays, and the rest is UTF-8 percent-encoded, e.g.
    // "élèves/a b.jpg" gives "%C3%A9l%C3%A8ves/a%20b.jpg". The bytes are plain ASCII, so
    // fromLatin1 reads them exactly.
    return esc(QString::fromLatin1(QUrl::toPercentEncoding(path, "/")));
}

QString date(const QDate& d) {
    return Values::dateText(d);
}

// The product page of a title at the bookshop the lists link to.
QString shopLink(const Item& item) {
    // When isbn10() gives nothing, the link ends on the bare product path.
    return QStringLiteral("https://www.amazon.fr/gp/product/") + LoanLists::isbn10(item.Isbn13);
}
} // namespace

// An invalid date and the stored no-date value are never overdue. Otherwise only a date strictly
// before today counts, so a copy due today is not late.
bool LoanLists::isOverdue(const QDate& due, const QDate& today) {
    return due.isValid() && !Values::isNoDate(due) && due < today;
}

QString LoanLists::isbnValue(const Item& item) {
    // With Images of 18 characters or more, its first 19 characters are returned (left() gives all
    // 18 when it is that long). Otherwise Isbn13 is returned as stored.
    return item.Images.size() > 17 ? item.Images.left(19) : item.Isbn13;
}

QString LoanLists::isbn10(const QString& isbn13) {
    // Only a trimmed code of exactly 13 digits starting with 978 is converted. Codes starting 979,
    // shorter codes, non-digits and a failed conversion in Codes all give an empty string.
    const QString code = isbn13.trimmed();
    if (code.size() != 13 || !code.startsWith(QLatin1String("978")))
        return QString();
    for (const QChar c : code)
        if (!c.isDigit())
            return QString();
    return Codes::isbn13To10(code).value_or(QString());
}

LoanLists::MailValue LoanLists::mailOf(const QString& stored) {
    // Leading marks are peeled one character at a time, in any mix of "@" and "&", and recordMark
    // remembers whether any of them was "@".
    QString mail = stored.trimmed();
    bool recordMark = false;
    while (mail.startsWith(QLatin1Char('@')) || mail.startsWith(QLatin1Char('&'))) {
        recordMark = recordMark || mail.startsWith(QLatin1Char('@'));
        mail.remove(0, 1);
    }
    // With no "@" left there is no address at all, e.g. a lone "@" peels to empty: the copy is
    // neither mailed nor listed to check.
    if (!mail.contains(QLatin1Char('@')))
        return {};
    // An address found after an "@" mark, or one MailSender does not take as a single plain
    // address, comes back empty with toCheck set. Only an "&" mark followed by one plain address
    // yields an address to mail.
    if (recordMark || !MailSender::isPlainAddress(mail))
        return {QString(), true};
    return {mail, false};
}

QString LoanLists::pageHead(const QString& title, const QString& heading, const QString& site,
                            bool pictures) {
    // Both styles keep the 36px heading size; the pictures pages add a font family.
    const QString style = pictures ? QStringLiteral("<!--.Style1 {font-size: 36px;font-family:"
                                                    "Arabic Typesetting}-->")
                                   : QStringLiteral("<!--.Style1 {font-size: 36px}-->");
    // The site line appears only when a web address is set, escaped in both the href and the
    // visible text.
    const QString link =
        site.isEmpty() ? QString()
                       : QStringLiteral("<a href=\"%1\" target=\"_blank\">%1</a>").arg(esc(site));
    // The page declares windows-1252, matching the Cp1252 encoding write() applies to the pages it
    // encodes itself. The table opened here is closed by pageEnd().
    return QStringLiteral("<HTML><HEAD><meta charset=\"windows-1252\"><TITLE>%1</TITLE>"
                          "<style type=\"text/css\">%2</style></HEAD><BODY><p>Page "
                          "g&eacute;n&eacute;r&eacute;e par Pretalis :%3&nbsp;</p>"
                          "<p class=\"Style1\">%4</p><table width=\"800\" border=\"1\">")
        .arg(esc(title), style, link, esc(heading));
}

QString LoanLists::pageEnd() {
    return QStringLiteral("</table></BODY></HTML>");
}

Outcome LoanLists::prepare(Filter& filter) {
    // Both boxes are trimmed and repaired first, and the repaired number box is kept whatever the
    // borrower box holds.
    filter.number = Codes::deskRepair(filter.number.trimmed());
    QString borrower = Codes::deskRepair(filter.borrower.trimmed());
    filter.borrower = borrower;
    // An empty borrower box means no borrower filter and is not an error.
    if (borrower.isEmpty())
        return Outcome::ok();
    // The leading "E" is dropped only for the number check; the failure message shows the box as
    // repaired, with its E.
    if (DeskSupport::startsWith(borrower, 'E'))
        borrower = borrower.mid(1);
    const std::optional<qint64> n = DeskSupport::number(borrower);
    if (!n)
        return Outcome::failure(
            QStringLiteral("« %1 » n'est pas un numéro d'emprunteur.").arg(filter.borrower));
    // The box is written back as the bare decimal number, e.g. "E12" becomes "12", which rows()
    // binds with toLongLong().
    filter.borrower = QString::number(*n);
    return Outcome::ok();
}

QList<Item> LoanLists::rows(Kind kind, const Filter& filter) const {
    const auto& fields = Item::fields();
    QString rest;
    QVariantList values;
    // Only one box narrows the rows: borrower first, then title, then number, and a filled box
    // makes the later ones ignored. A filled box replaces the "EmpNom <> ''" condition, so its
    // rows include copies with no borrower name, ordered by NumLivre.
    if (!filter.borrower.isEmpty()) {
        rest = QStringLiteral("WHERE NumEmprunteur = ? ORDER BY NumLivre");
        values << filter.borrower.toLongLong();
    } else if (!filter.title.trimmed().isEmpty()) {
        // startsLike() supplies the pattern for the ESCAPE '\' clause, so the typed title is
        // matched as a literal start.
        rest = QStringLiteral("WHERE Titre LIKE ? ESCAPE '\\' ORDER BY NumLivre");
        values << DeskSupport::startsLike(filter.title.trimmed());
    } else if (!filter.number.isEmpty()) {
        rest = QStringLiteral("WHERE Isbn13 = ? ORDER BY NumLivre");
        values << filter.number;
    } else {
        // With no box filled, only copies with a borrower name are listed. The photos page is
        // ordered by first name then title, the out text list by surname alone, and the overdue
        // lists by surname then title.
        switch (kind) {
        case Kind::OutPictures:
            rest = QStringLiteral("WHERE EmpNom <> '' ORDER BY EmpPrenom, Titre");
            break;
        case Kind::OutText:
            rest = QStringLiteral("WHERE EmpNom <> '' ORDER BY EmpNom");
            break;
        default:
            rest = QStringLiteral("WHERE EmpNom <> '' ORDER BY EmpNom, Titre");
        }
    }
    Statement select(m_library.db(), fields.selectSql(rest));
    // At most one value is appended, so it binds to the single placeholder of whichever clause was
    // chosen.
    select.bind(values);
    QList<Item> found;
    while (select.next())
        found.append(fields.read(select));
    return found;
}

QList<LoanLists::Overdue> LoanLists::overdue(const Filter& filter) const {
    // Today is read once from the library's clock so every copy is judged against the same day.
    const QDate today = m_library.clock().today();
    const QString classe = filter.classe.trimmed();
    QList<Overdue> kept;
    for (const Item& item : rows(Kind::OverdueText, filter)) {
        // Rows arrive in the OverdueText order. The class test compares trimmed values exactly,
        // case included, and an empty class keeps every class.
        if (!isOverdue(item.DateRetour, today) ||
            (!classe.isEmpty() && item.EmpClasse.trimmed() != classe))
            continue;
        // The copy's mail is read from Photo_rangement; an address to check leaves mail empty with
        // the flag set.
        const MailValue mail = mailOf(item.Photo_rangement);
        kept.append({item, mail.address, mail.toCheck});
    }
    return kept;
}

QHash<qint64, QPair<QString, QString>> LoanLists::borrowerNames() const {
    QHash<qint64, QPair<QString, QString>> names;
    // Reads the whole Emprunteurs table. For a repeated number, the last row read wins, since
    // QHash::insert replaces.
    Statement all(m_library.db(),
                  QStringLiteral("SELECT NumEmprunteur, EmpNom, EmpPrenom FROM Emprunteurs"));
    while (all.next())
        names.insert(all.integer(0), {all.text(1), all.text(2)});
    return names;
}

QString LoanLists::photoPath(const Item& item,
                             const QHash<qint64, QPair<QString, QString>>& names) const {
    // The borrower's own row names the photo: the copy may hold a cut or marked first name.
    const auto who = names.constFind(item.NumEmprunteur);
    // A copy whose borrower number is not in the table falls back to the names stored on the copy
    // itself.
    const bool known = who != names.cend();
    const Picture photo = PictureFiles::photo(m_library.paths(), known ? who->first : item.EmpNom,
                                              known ? who->second : item.EmpPrenom);
    // Folder and name are joined with "/", which src() leaves unencoded.
    return photo.folder + QLatin1Char('/') + photo.name;
}

QString LoanLists::coverPath(const Item& item) const {
    // A cover that is not there shows the placeholder rather than a broken picture.
    const Picture cover = PictureFiles::cover(m_library.paths(), item.Images);
    return cover.folder + QLatin1Char('/') + cover.name;
}

QStringList LoanLists::reminderTexts() const {
    // Only the first two lines of Livre_retard.txt are used. A missing or short file gives empty
    // strings through value(), so the list always has exactly two entries.
    const QString path = m_library.paths().path(QStringLiteral("Livre_retard.txt"));
    const QStringList lines = QFileInfo::exists(path) ? TextFile::readLines(path) : QStringList();
    return {lines.value(0), lines.value(1)};
}

QString LoanLists::outCsvPath() const {
    // The only path under a subfolder; write() makes Listes before writing the out list.
    return m_library.paths().path(QStringLiteral("Listes/livres_Sortis.csv"));
}
QString LoanLists::outTextPagePath() const {
    return m_library.paths().path(QStringLiteral("Livres_Sortis_liste.html"));
}
QString LoanLists::outPicturesPagePath() const {
    return m_library.paths().path(QStringLiteral("Livres_Sortis.html"));
}
QString LoanLists::overduePagePath() const {
    return m_library.paths().path(QString::fromLatin1(AppPaths::OverduePage));
}
QString LoanLists::overdueCsvPath() const {
    return m_library.paths().path(QStringLiteral("Livres_Retard_.csv"));
}

QString LoanLists::pagePath(Kind kind) const {
    // Both overdue kinds show the same page.
    switch (kind) {
    case Kind::OutText:
        return outTextPagePath();
    case Kind::OutPictures:
        return outPicturesPagePath();
    default:
        return overduePagePath();
    }
}

// Each text kind names its semicolon file between two texts, and each picture kind names only its
// page. The return after the switch is reached only for a value outside the four kinds.
QString LoanLists::doneMessage(Kind kind) const {
    const Texts& texts = m_library.texts();
    switch (kind) {
    case Kind::OutText:
        return texts.a(A54) + QLatin1Char('\n') + texts.a(A55) + outCsvPath() + QLatin1Char('\n') +
               texts.a(A56);
    case Kind::OverdueText:
        return texts.a(A57) + QLatin1Char('\n') + texts.a(A55) + overdueCsvPath() +
               QLatin1Char('\n') + texts.a(A56);
    case Kind::OutPictures:
        return texts.a(A220) + QLatin1Char('\n') + outPicturesPagePath();
    case Kind::OverduePictures:
        return texts.a(A220) + QLatin1Char('\n') + overduePagePath();
    }
    return QString();
}

// Three paths by kind: the out text list, the out pictures page, then one loop shared by both
// overdue kinds.
Outcome LoanLists::write(Kind kind, const Filter& filter) {
    const Texts& texts = m_library.texts();
    const QString site = m_library.settings().server.webAddress;
    const QString classe = filter.classe.trimmed();
    // An empty class keeps every row; otherwise the trimmed class values must match exactly.
    const auto keptByClass = [&classe](const Item& item) {
        return classe.isEmpty() || item.EmpClasse.trimmed() == classe;
    };
    QString page;
    QStringList csv;

    if (kind == Kind::OutText) {
        csv << QStringLiteral(" EmpNom ; EmpPrenom ; EmpClasse ; NumEmprunteur ; Titre ; "
                              "NumLivre ;ISBN13 ; DateRetour ");
        page = pageHead(texts.c(118), texts.c(119), site);
        for (const Item& item : rows(kind, filter)) {
            const QString number = QString::number(item.NumEmprunteur);
            const QString book = QString::number(item.NumLivre);
            const QString isbn = isbnValue(item);
            const QString due = date(item.DateRetour);
            // The semicolon file lists every row; the class narrows the page only.
            csv << TextUtils::csvLine({item.EmpNom, item.EmpPrenom, item.EmpClasse, number,
                                       item.Titre, book, QLatin1Char('\'') + isbn, due});
            if (!keptByClass(item))
                continue;
            // Each row shows the surname in bold, then the remaining fields joined by "; ". Text
            // fields are escaped; the numbers and the date text are put in as they are.
            page += QStringLiteral("<tr><td></td><td></td></td><td width=\"900\"><p><b>") +
                    esc(item.EmpNom) + QStringLiteral("</b>; ; ") +
                    QStringList{esc(item.EmpPrenom),
                                esc(item.EmpClasse),
                                number,
                                esc(item.Titre),
                                book,
                                esc(isbn),
                                due}
                        .join(QStringLiteral("; ")) +
                    QStringLiteral("</p></td></tr>");
        }
        page += pageEnd();
        // The semicolon file's folder is made first, and a failure returns before either file is
        // touched.
        if (Outcome made = PrivateFolder::make(QFileInfo(outCsvPath()).absolutePath()); !made)
            return made;
        // The list and its page are one result: renamed only once both are whole.
        return AtomicFile::writeTogether(
            {{outCsvPath(), TextFile::encodeLines(csv)},
             {outTextPagePath(), TextFile::encodeCp1252(page, TextFile::Unmappable::HtmlEntity)}});
    }

    // The text overdue page shows no photos, so the borrower table is read only for the picture
    // kinds.
    const QHash<qint64, QPair<QString, QString>> names =
        kind == Kind::OverdueText ? QHash<qint64, QPair<QString, QString>>() : borrowerNames();
    if (kind == Kind::OutPictures) {
        page = pageHead(texts.c(118), texts.c(119), site, true);
        for (const Item& item : rows(kind, filter)) {
            // Copies whose borrower number is 0 are left out of the photos page even when they
            // carry a name.
            if (item.NumEmprunteur == 0 || !keptByClass(item))
                continue;
            // Each row links the cover to the shop page of its ISBN-10, then shows the borrower
            // photo. Picture paths go through src() and the link through esc().
            page +=
                QStringLiteral("<tr><td width=\"130\"><a href=\"%1\" target=\"_blank\">"
                               "<img src=\"%2\" width=\"100\"height=\"150\">"
                               "</a></td><td width=\"130\"><img src=\"%3\" width=\"120\""
                               "height=\"100\"></td></td><td width=\"600\"><p><b>")
                    .arg(esc(shopLink(item)), src(coverPath(item)), src(photoPath(item, names))) +
                esc(item.Titre) + QStringLiteral(" (") + QString::number(item.NumLivre) +
                QStringLiteral(")</b></p><p>") + esc(isbnValue(item)) + QLatin1Char(' ') +
                esc(item.Auteur) + QStringLiteral("</p><p>") + esc(item.Genre) +
                QStringLiteral(" Rangement -> ") + esc(item.LieuRangement) +
                QStringLiteral("</p><p>") + QString::number(item.NumEmprunteur) + QLatin1Char(' ') +
                esc(item.EmpNom) + QLatin1Char(' ') + esc(item.EmpPrenom) + QLatin1Char(' ') +
                esc(item.EmpClasse) + QStringLiteral("</p><p>") + date(item.DateRetour) +
                QStringLiteral("</p></td></tr>");
        }
        page += pageEnd();
        // Only a page for this kind, written by TextFile with characters outside its encoding
        // turned into HTML entities.
        return TextFile::writeText(outPicturesPagePath(), page, TextFile::Unmappable::HtmlEntity);
    }

    // The overdue lists.
    const bool pictures = kind == Kind::OverduePictures;
    // The text overdue file's header gets one more ";" than the pictures one.
    QString header = QStringLiteral("Titre;Isbn13;Auteur;genre;Lieurangement;EmpNom;EmpPrenom;"
                                    "Classe;DateRetour;mail;ImageLivre");
    if (!pictures)
        header += QLatin1Char(';');
    csv << header;
    // The reminder words are read only for the pictures page, where each mail link's body carries
    // them.
    const QStringList reminder = pictures ? reminderTexts() : QStringList();
    const QString before = reminder.value(0);
    const QString between = reminder.value(1);
    // Title and heading use the same text on the overdue pages.
    page = pageHead(texts.c(118), texts.c(118), site);
    // overdue() has already applied the class, so every copy it returns goes to both the semicolon
    // file and the page.
    for (const Overdue& late : overdue(filter)) {
        const Item& item = late.item;
        const QString isbn = QLatin1Char('\'') + isbnValue(item);
        const QString due = date(item.DateRetour);
        csv << TextUtils::csvLine({item.Titre, isbn, item.Auteur, item.Genre, item.LieuRangement,
                                   item.EmpNom, item.EmpPrenom, item.EmpClasse, due, late.mail,
                                   item.Images});
        if (!pictures) {
            page += QStringLiteral("<tr><td></td><td></td></td><td width=\"900\"><p><b>") +
                    esc(item.Titre) + QStringLiteral("</b>; ") +
                    QStringList{esc(item.Titre),
                                esc(isbn),
                                esc(item.Auteur),
                                esc(item.Genre),
                                esc(item.LieuRangement),
                                esc(item.EmpNom),
                                esc(item.EmpPrenom),
                                esc(item.EmpClasse),
                                due,
                                esc(late.mail),
                                esc(item.Images)}
                        .join(QStringLiteral("; ")) +
                    QStringLiteral("</p></td></tr>");
            continue;
        }
        page += QStringLiteral("<tr><td width=\"130\"><a href=\"%1\" target=\"_blank\">"
                               "<img src=\"%2\" width=\"100\"height=\"150\">"
                               "</a></td><td width=\"130\"><img src=\"%3\" width=\"120\""
                               "height=\"100\"></td></td><td width=\"600\"><p><b>")
                    .arg(esc(shopLink(item)), src(coverPath(item)), src(photoPath(item, names))) +
                esc(item.Titre) + QStringLiteral("</b></p><p>") + esc(isbn) +
                QStringLiteral("</p><p>") + esc(item.Auteur) + QStringLiteral("</p><p>") +
                esc(item.Genre) + QLatin1Char(' ') + esc(item.LieuRangement) +
                QStringLiteral("</p><p><b>") + QString::number(item.NumEmprunteur) +
                QLatin1Char(' ') + esc(item.EmpNom) + QLatin1Char(' ') + esc(item.EmpPrenom) +
                QLatin1Char(' ') + esc(item.EmpClasse);
        // A mail link is added only for a checked address; a copy with an address to check shows
        // none.
        if (!late.mail.isEmpty()) {
            using TextUtils::linkValue;
            // Each part is encoded by linkValue(), with "@" kept in the address. The body is
            // before + title + " " + between + due, e.g. before "Merci de rapporter ", title "Le
            // Petit Prince" and between "prévu le" give "Merci de rapporter Le Petit Prince prévu
            // le <due>".
            const QString href = QStringLiteral("mailto:") + linkValue(late.mail, "@") +
                                 QStringLiteral("?subject=") +
                                 linkValue(QStringLiteral("Livre en retard")) +
                                 QStringLiteral("&body=") +
                                 linkValue(before + item.Titre + QLatin1Char(' ') + between + due);
            // The href is escaped again for the attribute, so the "&" before body becomes "&amp;"
            // in the page source.
            page += QStringLiteral("</p><p><a href=\"%1\" target=\"_blank\">%2</a>")
                        .arg(esc(href), esc(late.mail));
        }
        // Every row ends with the due date, after closing the bold opened before the borrower
        // number.
        page += QStringLiteral("</b></p><p>le retour était prévu : ") + due +
                QStringLiteral("</p></td></tr>");
    }
    page += pageEnd();
    // Page and file are renamed into place together, as for the out list; no folder is made here.
    return AtomicFile::writeTogether(
        {{overduePagePath(), TextFile::encodeCp1252(page, TextFile::Unmappable::HtmlEntity)},
         {overdueCsvPath(), TextFile::encodeLines(csv)}});
}
