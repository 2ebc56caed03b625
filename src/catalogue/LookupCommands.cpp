/*
 * Adds a `lookup` line command to the workbench that asks the bibliographic sources about one code
 * and prints what they return, without storing anything. The code is first checked the way the
 * new-book scan field checks it. With `--source`, the chain asks only that one source. Because the
 * chain answers through a callback, a local event loop waits for the answer before the fields are
 * printed. The handler returns 0 when the book is found, 1 when it is not found or is an article
 * code, and 2 when the code is refused before any look-up.
 */
#include "catalogue/LookupCommands.h"

#include "catalogue/Codes.h"
#include "catalogue/LookupChain.h"
#include "core/AppPaths.h"
#include "core/Library.h"
#include "core/TextIds.h"
#include "ui/Workbench.h"

#include <QEventLoop>
#include <QFileInfo>

namespace {
using Invocation = Workbench::Invocation;

// Windows line ends are folded first, so that each gives one blank rather than two; lone LF and CR
// characters are folded next.
QString oneLine(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

int lookup(Invocation& line) {
    if (line.arguments().size() != 1)
        return line.usageError(QStringLiteral("Donnez un seul code."));
    // Stays null when `--source` is absent, and then the chain keeps its own sources.
    std::unique_ptr<BookSource> only;
    const QString name = line.value(QStringLiteral("source"));
    if (line.isSet(QStringLiteral("source"))) {
        only = makeSource(name);
        if (!only) {
            QStringList names;
            // Only registry slots that have a make function are offered as names in the error
            // message.
            for (const SourceSlot& slot : sourceRegistry())
                if (slot.make)
                    names << slot.name;
            return line.usageError(QStringLiteral("Source inconnue : %1 (sources : %2).")
                                       .arg(name, names.join(QStringLiteral(", "))));
        }
    }
    Library& library = line.library();
    const Texts& texts = library.texts();
    // The code is read as a scan into the new-book field reads it.
    const Codes::Prepared p = Codes::prepareScan(line.arguments().first());
    if (!p.failed.isEmpty()) {
        line.err(texts.a(A244) + p.failed);
        return 2;
    }
    // Stored codes, and any prepared code that is neither 10 nor 13 characters long, get the same
    // message, A17.
    if (p.kind == Codes::Kind::Stored || (p.code.size() != 10 && p.code.size() != 13)) {
        line.err(texts.a(A17));
        return 2;
    }
    if (p.kind == Codes::Kind::Periodical) {
        line.err(QStringLiteral("Un code de presse n'est pas cherché : le numéro du journal se "
                                "saisit dans Pretalis."));
        return 2;
    }
    if (p.kind == Codes::Kind::Article) {
        // Electronic books are only known to the online shop, whose reader is not here yet.
        line.err(QStringLiteral("Les codes d'article (livres électroniques) ne se cherchent que "
                                "sur Amazon, pas encore disponible : %1")
                     .arg(p.code));
        return 1;
    }

    LookupChain chain(library);
    chain.setKeepExistingCovers(true); // never over a cover already there
    if (only) {
        std::vector<std::unique_ptr<BookSource>> sources;
        sources.push_back(std::move(only));
        chain.useOnly(std::move(sources));
    }
    BookLookup::Answer answer;
    // The chain may answer from inside find(). The `done` flag then skips exec(): a quit() called
    // before exec() is not remembered, so the loop would wait with nothing left to end it.
    QEventLoop loop;
    bool done = false;
    chain.find({BookLookup::Kind::Book, p.code, {}}, [&](const BookLookup::Answer& a) {
        answer = a;
        done = true;
        loop.quit();
    });
    if (!done)
        loop.exec();
    if (!answer.found)
        return 1; // told by the chain, the code set aside

    const NewBook& b = answer.book;
    // The path is relative to the covers directory and is resolved through library.paths(). The
    // "Couverture" line gets it only when that file exists.
    const QString cover = QString::fromLatin1(AppPaths::CoversDir) + QLatin1Char('/') + p.code +
                          QStringLiteral(".jpg");
    const bool hasCover = QFileInfo::exists(library.paths().path(cover));
    line.out(QStringLiteral("Source : %1").arg(chain.foundBy()));
    // Isbn 10 falls back to the one derived from the scan when the source gave none.
    const QList<QPair<QString, QString>> fields = {
        {QStringLiteral("Titre"), b.title},
        {QStringLiteral("Auteur"), b.author},
        {QStringLiteral("Editeur"), b.publisher},
        {QStringLiteral("Parution"), b.date},
        {QStringLiteral("Pages"), b.pages},
        {QStringLiteral("Reliure"), b.binding},
        {QStringLiteral("Prix"), b.price},
        {QStringLiteral("Dewey"), b.dewey},
        {QStringLiteral("Isbn 13"), p.code},
        {QStringLiteral("Isbn 10"), b.isbn10.isEmpty() ? p.isbn10 : b.isbn10},
        {QStringLiteral("Nom Image"), b.images},
        {QStringLiteral("Résumé"), b.summary},
        {QStringLiteral("Couverture"), hasCover ? cover : QString()}};
    // oneLine keeps each field on one output line; a summary with several paragraphs, for example,
    // prints as a single line.
    for (const auto& [caption, value] : fields)
        line.out(QStringLiteral("%1 : %2").arg(caption, oneLine(value)));
    return 0;
}
} // namespace

void registerLookupCommands(Workbench& workbench) {
    // The handler gets one positional code and the optional NOM value of `--source`.
    workbench.addLineCommand(
        {QStringLiteral("lookup"),
         QStringLiteral("lookup CODE [--source NOM]"),
         QString::fromUtf8("cherche un livre sur les sources bibliographiques (celles qui sont "
                           "cochées, ou la seule NOM) sans rien enregistrer"),
         {QCommandLineOption(QStringLiteral("source"),
                             QString::fromUtf8("la seule source à consulter, cochée ou non"),
                             QStringLiteral("NOM"))},
         lookup});
}
