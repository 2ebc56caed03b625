/*
 * Registers the book menu entries and two command-line commands, add-book and export-isbn, which
 * use the same services as the window. add-book builds a NewBook the way the entry panel would: it
 * prepares the scanned code, copies a stored title's record when the code is already catalogued,
 * applies field options on top, and saves through BookSave. Exporting the ISBN list, from the menu
 * or from the line, first checks whether the offline list still holds codes to look up, and only
 * then calls OfflineList::exportCodes. The fieldOptions table drives both the option declarations
 * and the copying in addBook, so a field option is declared in one place.
 */
#include "catalogue/BookCommands.h"

#include "catalogue/BookSave.h"
#include "catalogue/BooksPanel.h"
#include "catalogue/Codes.h"
#include "catalogue/OfflineList.h"
#include "catalogue/OfflineListPanel.h"
#include "core/AppPaths.h"
#include "core/Library.h"
#include "core/Prompter.h"
#include "core/TextFile.h"
#include "core/TextIds.h"
#include "db/Database.h"
#include "db/ItemStore.h"
#include "db/Statement.h"
#include "ui/EntryPoints.h"
#include "ui/PanelHost.h"
#include "ui/Workbench.h"

#include <QFile>

namespace {
using Invocation = Workbench::Invocation;

// Options that set a field of the entry, as a correction of what is shown.
struct FieldOption {
    // The option name, Latin-1, used both to declare the option and to read its value.
    const char* name;
    // Help text, read as UTF-8 when the option is declared.
    const char* help;
    // The NewBook member that the option's value is written into.
    QString NewBook::*field;
};
const QList<FieldOption>& fieldOptions() {
    // Built once, on first use; its order is the order in which these options are appended to the
    // help.
    static const QList<FieldOption> all = {
        {"title", "titre", &NewBook::title},
        {"author", "auteur", &NewBook::author},
        {"publisher", "éditeur", &NewBook::publisher},
        {"date", "date de parution", &NewBook::date},
        {"pages", "nombre de pages", &NewBook::pages},
        {"binding", "reliure", &NewBook::binding},
        {"price", "prix", &NewBook::price},
        {"dewey", "indice Dewey", &NewBook::dewey},
        {"genre", "genre", &NewBook::genre},
        {"place", "lieu de rangement", &NewBook::place},
        {"owner", "propriétaire", &NewBook::owner},
        {"theme", "thème, collection ou regroupement", &NewBook::theme},
        {"copies", "nombre d'exemplaires (1 par défaut)", &NewBook::copies},
        {"issue", "numéro d'un périodique", &NewBook::issue},
    };
    return all;
}

// Returns 0 on success and 1 after an error message; usage errors return whatever usageError
// gives. Line output is one line per stored copy, and notices and warnings go to the error stream.
int addBook(Invocation& line) {
    if (!line.arguments().isEmpty())
        return line.usageError(QStringLiteral("Cette commande ne prend pas d'argument."));
    Library& library = line.library();
    const Texts& texts = library.texts();
    NewBook book;
    const QString isbn = line.value(QStringLiteral("isbn"));
    // With no code, the book is entered by hand; BookSave then gives it the 00000 placeholder and
    // numbers the row.
    if (isbn.trimmed().isEmpty()) {
        book.manual = true;
    } else {
        // The code goes where a scan goes.
        const Codes::Prepared p = Codes::prepareScan(isbn);
        // failed holds what the scan preparation could not read, and it is printed after the
        // invalid-code text.
        if (!p.failed.isEmpty()) {
            line.err(texts.a(A244) + p.failed);
            return 1;
        }
        book.code = p.code;
        book.isbn10 = p.isbn10;
        const QList<Item> stored = ItemStore::findByCode(library.db(), p.code);
        // A code already catalogued adds copies of that title: its stored record fills the entry,
        // and the barcode is to be printed.
        if (!stored.isEmpty()) {
            // Another copy of a stored title: its record as the panel shows it.
            showStored(book, stored.first());
            book.print = true;
        } else if (p.kind == Codes::Kind::Article) {
            book.binding = QStringLiteral("EBOOK");
        } else if (p.kind == Codes::Kind::Periodical) {
            // A periodical cannot be saved without its issue number, so this is checked before any
            // field is copied.
            if (line.value(QStringLiteral("issue")).trimmed().isEmpty())
                return line.usageError(QStringLiteral("Un périodique demande --issue N."));
        } else if (p.kind == Codes::Kind::Stored) {
            // Own numbers have at most five characters; a longer code of this kind is refused.
            if (p.code.size() > 5) {
                line.err(texts.a(A17));
                return 1;
            }
            // A number of one's own is what the panel's field would hold: refused as it refuses
            // it, rather than kept once the scan preparation has dropped what it cannot read.
            const QString typed = Codes::trim(isbn);
            if (!AppPaths::isSafeFileName(typed + QStringLiteral(".jpg"))) {
                line.err(texts.a(A248) + typed);
                return 1;
            }
            book.manual = true; // a number of one's own
        }
    }
    // Options are applied after the stored record has been copied, so, for example, --title
    // replaces the stored title.
    for (const FieldOption& o : fieldOptions())
        if (line.isSet(QString::fromLatin1(o.name)))
            book.*o.field = line.value(QString::fromLatin1(o.name));
    if (line.isSet(QStringLiteral("summary"))) {
        bool ok = false;
        // The summary comes from a file; a read failure stops the command before anything is
        // saved.
        book.summary = TextFile::read(line.value(QStringLiteral("summary")), &ok);
        if (!ok) {
            line.err(QStringLiteral("Le résumé ne peut pas être lu : %1")
                         .arg(line.value(QStringLiteral("summary"))));
            return 1;
        }
    }
    // --print can only turn printing on; it never clears the flag that a stored code set.
    if (line.isSet(QStringLiteral("print")))
        book.print = true;
    // This check comes after the options and the stored record, so a stored title satisfies it
    // without --title.
    if (book.title.trimmed().isEmpty())
        return line.usageError(QStringLiteral("Un nouveau livre demande --title."));

    BookSave::Result result;
    // save() resets the book for the next entry and fills result, even though the book is not used
    // again here.
    const Outcome saved = BookSave(library).save(book, &result);
    if (!saved) {
        line.err(saved.text());
        return 1;
    }
    // A notice, such as the many-copies message, is printed but is not an error.
    if (!result.notice.isEmpty())
        line.err(result.notice);
    // One line per copy: book number, code, copy count and barcode text.
    for (const Item& copy : result.stored)
        line.out(QStringLiteral("%1;%2;%3;%4")
                     .arg(copy.NumLivre)
                     .arg(copy.Isbn13)
                     .arg(copy.NbrExemplaire)
                     .arg(copy.CodeBarres));
    // Warnings come after the book has been stored, such as a cover rename or journal failure; the
    // copies stay, but the exit code is 1.
    if (!result.warnings.isEmpty()) {
        line.err(result.warnings.join(QLatin1Char('\n')));
        return 1;
    }
    return 0;
}

// "Exporter N° ISBN": the codes of every book copy for a later batch look-up, and their
// barcode texts.
int exportIsbn(Invocation& line) {
    if (!line.arguments().isEmpty())
        return line.usageError(QStringLiteral("Cette commande ne prend pas d'argument."));
    Library& library = line.library();
    // Without --force, codes still waiting in hors_connexion.csv stop the export instead of being
    // replaced.
    if (OfflineList::holdsCodes(library.paths()) && !line.isSet(QStringLiteral("force"))) {
        line.err(QStringLiteral("hors_connexion.csv contient encore des ISBN à chercher : "
                                "--force les remplace."));
        return 1;
    }
    if (const Outcome written = OfflineList::exportCodes(library); !written) {
        line.err(written.text());
        return 1;
    }
    line.out(library.texts().a(A122));
    return 0;
}
} // namespace

namespace {
// Null when the panel under the new-book caption is not a BooksPanel.
BooksPanel* booksPanel(PanelHost& host) {
    return dynamic_cast<BooksPanel*>(host.panel(NewBookEntryPoint::caption()));
}

void registerMenuCommands(Workbench& workbench) {
    Workbench::Command c;
    c.menu = QStringLiteral("Livres");
    c.caption = NewBookEntryPoint::caption();
    c.line = 11;
    c.menuHint = QStringLiteral("Pour la siasie de nouveaux livres");
    c.hint = QStringLiteral("Ajouter des livres");
    c.hintIndex = 98;
    c.icon = QStyle::SP_FileDialogNewFolder;
    c.toolbar = Workbench::Toolbar::AfterLogin;
    c.toolbarOrder = 30;
    c.panel = [](Library& library, PanelHost& host, QWidget* parent) {
        auto* panel = new BooksPanel(library, parent);
        // "RETPRET": the return desk, known here by its command only.
        panel->openReturnDesk = [&host] { host.open(returnDeskCaption()); };
        return panel;
    };
    workbench.add(c);

    // Resetting the command keeps the previous entry's fields, such as its icon or panel factory,
    // from carrying over.
    c = {};
    c.menu = QStringLiteral("Outils");
    c.caption = OfflineListPanel::commandCaption();
    c.line = 34;
    c.panel = [](Library& library, PanelHost&, QWidget* parent) {
        return new OfflineListPanel(library, parent);
    };
    workbench.add(c);

    c = {};
    c.menu = QStringLiteral("Outils");
    c.caption = QString::fromUtf8("Importer de la liste N° ISBN");
    c.line = 35;
    c.action = [](PanelHost& host) {
        // A list that cannot be read is told, and the window stays as it is.
        BooksPanel* panel = booksPanel(host);
        if (!panel)
            return;
        // The panel is prepared before the list is read, and it is shown only when importList()
        // reports success.
        panel->prepare();
        if (panel->importList())
            host.showPanel(panel);
    };
    workbench.add(c);

    c = {};
    c.menu = QStringLiteral("Outils");
    c.caption = QString::fromUtf8("Exporter N° ISBN");
    c.line = 36;
    c.action = [](PanelHost& host) {
        Library& library = host.library();
        Prompter& prompter = library.prompter();
        // Codes still waiting to be looked up would be lost.
        if (OfflineList::holdsCodes(library.paths()) &&
            !prompter.confirm(library.texts().a(A249), QString::fromUtf8("Exporter N° ISBN")))
            return;
        // Reached after a confirmed replacement or when no codes were waiting; a write failure is
        // shown and nothing else happens.
        if (const Outcome written = OfflineList::exportCodes(library); !written) {
            prompter.error(written.text());
            return;
        }
        prompter.info(library.texts().a(A122));
    };
    workbench.add(c);
}
} // namespace

// Menu entries are registered first, then the line commands with their options.
void registerBookCommands(Workbench& workbench) {
    registerMenuCommands(workbench);
    QList<QCommandLineOption> options = {
        QCommandLineOption(QStringLiteral("isbn"),
                           QString::fromUtf8("le code, comme à la douchette (sans code : saisie "
                                             "manuelle)"),
                           QStringLiteral("CODE")),
        QCommandLineOption(QStringLiteral("summary"), QString::fromUtf8("fichier texte du résumé"),
                           QStringLiteral("FICHIER")),
        QCommandLineOption(QStringLiteral("print"),
                           QString::fromUtf8("prévoir d'imprimer le code-barres"))};
    // The field options follow the three fixed ones; each one takes a TEXTE value.
    for (const FieldOption& o : fieldOptions())
        options << QCommandLineOption(QString::fromLatin1(o.name), QString::fromUtf8(o.help),
                                      QStringLiteral("TEXTE"));
    // The usage string is written by hand, so it must be updated when fieldOptions changes.
    workbench.addLineCommand(
        {QStringLiteral("add-book"),
         QStringLiteral("add-book [--isbn CODE] [--issue N] [--title T] [--author A] "
                        "[--publisher P] [--date D] [--pages N] [--binding B] [--price P] "
                        "[--dewey D] [--summary FICHIER] [--genre G] [--place L] [--owner O] "
                        "[--theme T] [--copies N] [--print]"),
         QString::fromUtf8("catalogue un livre (ou des exemplaires de plus) sans recherche sur "
                           "Internet ; une ligne par exemplaire enregistré"),
         options, addBook});
    workbench.addLineCommand(
        {QStringLiteral("export-isbn"),
         QStringLiteral("export-isbn [--force]"),
         QString::fromUtf8("écrit hors_connexion.csv (les ISBN des livres) et ISBN.txt (leurs "
                           "codes-barres)"),
         {QCommandLineOption(QStringLiteral("force"),
                             QString::fromUtf8("remplace une liste qui contient encore des ISBN"))},
         exportIsbn});
}
