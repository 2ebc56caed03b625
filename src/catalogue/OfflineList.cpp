/*
 * Keeps the offline list of codes in a text file that is consumed from its end. load() finds the
 * last usable line; taken() and next() then work backwards, and each step rewrites the file so
 * that lines already used or dropped do not come back at the next import. Lines that can never be
 * looked up are cleared and added once each to the not-found list, while blank lines and other
 * 13-digit codes are passed over and kept. m_lines holds the file, m_position indexes the code
 * offered, and m_shown tells whether it still waits to be scanned.
 */
#include "catalogue/OfflineList.h"

#include "catalogue/Codes.h"
#include "core/AppPaths.h"
#include "core/AtomicFile.h"
#include "core/Library.h"
#include "core/TextFile.h"
#include "core/TextUtils.h"
#include "db/Statement.h"

#include <QFileInfo>
#include <QSet>

namespace {
QString ioError(const QString& path) {
    return QStringLiteral("Erreur d'entrée/sortie : le fichier %1 n'existe pas ou ne peut pas "
                          "être lu.")
        .arg(path);
}

// Appends to a text file, keeping what it holds (created when missing). With `once`, a line
// the file already holds (blanks aside) is not added again.
Outcome appendLines(const QString& path, const QStringList& lines, bool once = false) {
    bool ok = true;
    // A missing file starts as an empty list; only a failed read of an existing file is an error.
    QStringList all = QFileInfo::exists(path) ? TextFile::readLines(path, &ok) : QStringList();
    if (!ok)
        return Outcome::failure(ioError(path));
    // Without `once`, duplicates are kept and the file is always written.
    if (!once)
        return TextFile::writeLines(path, all << lines);
    QSet<QString> held;
    for (const QString& line : std::as_const(all))
        held.insert(Codes::trim(line));
    const qsizetype before = all.size();
    for (const QString& line : lines)
        if (!held.contains(Codes::trim(line))) {
            held.insert(Codes::trim(line));
            all << line;
        }
    // The file is left untouched when every line was already there.
    return all.size() == before ? Outcome::ok() : TextFile::writeLines(path, all);
}
} // namespace

Outcome OfflineList::append(const AppPaths& paths, const QStringList& lines) {
    return appendLines(paths.path(AppPaths::OfflineList), lines);
}

Outcome OfflineList::setAside(const AppPaths& paths, const QStringList& lines) {
    // A code tried again and again (a stalled source, a list run twice) is there once.
    return appendLines(paths.path(AppPaths::NotFoundList), lines, true);
}

bool OfflineList::holdsCodes(const AppPaths& paths) {
    for (const QString& line : TextFile::readLines(paths.path(AppPaths::OfflineList)))
        if (!Codes::trim(line).isEmpty())
            return true;
    return false;
}

Outcome OfflineList::exportCodes(Library& library) {
    QStringList codes, barcodes;
    Statement books(library.db(), QStringLiteral("SELECT Isbn13, CodeBarres FROM Table1 "
                                                 "WHERE Type = 'LIVRE' ORDER BY NumLivre"));
    // One code a line: a line break stored in a code would make two.
    while (books.next()) {
        // Blank codes and barcodes are left out of their files.
        if (!books.text(0).trimmed().isEmpty())
            codes << TextUtils::controlsToBlanks(books.text(0));
        if (!books.text(1).trimmed().isEmpty())
            barcodes << TextUtils::controlsToBlanks(books.text(1));
    }
    // Read together by the offline look-up: both renamed only once both are whole.
    return AtomicFile::writeTogether(
        {{library.paths().path(AppPaths::OfflineList), TextFile::encodeLines(codes)},
         {library.paths().path(AppPaths::BookBarcodes), TextFile::encodeLines(barcodes)}});
}

OfflineList::Use OfflineList::use(const QString& line) {
    const QString text = Codes::trim(line);
    if (text.isEmpty())
        return Use::Empty;
    const Codes::Prepared p = Codes::prepareScan(text);
    // A code that cannot be prepared can never be looked up.
    if (!p.failed.isEmpty())
        return Use::NotFound;
    switch (p.kind) {
    case Codes::Kind::Article:
        return Use::Scan;
    case Codes::Kind::Isbn13: // "978" or "979"; an ISBN-10 comes back as "978"
        return Use::Scan;
    case Codes::Kind::Other13:
        return Use::Skip;
    case Codes::Kind::Periodical:
        // A 13-digit periodical code is passed over and kept; shorter periodical codes are set
        // aside.
        return p.code.size() == 13 ? Use::Skip : Use::NotFound;
    case Codes::Kind::Isbn10:
    case Codes::Kind::Stored:
        break;
    }
    // ISBN-10 and stored kinds are set aside as well.
    return Use::NotFound;
}

Outcome OfflineList::seek(int from, int* found) {
    *found = -1;
    QStringList notFound;
    // For example, with lines [A, junk, B, other13] and from = 3, other13 is skipped and B is
    // found at index 2. Only lines walked past are judged; junk stays until a later call reaches
    // it.
    for (int i = from; i >= 0; --i) {
        const Use u = use(m_lines.at(i));
        if (u == Use::Scan) {
            *found = i;
            break;
        }
        if (u == Use::NotFound) {
            notFound << Codes::trim(m_lines.at(i));
            // Emptied rather than removed, so that the indexes of the other lines hold.
            m_lines[i].clear();
        }
    }
    if (notFound.isEmpty())
        return Outcome::ok();
    return setAside(m_paths, notFound);
}

Outcome OfflineList::rewrite(int upTo) {
    // Lines 0 to upTo, the consumed one last; nothing left: an empty file.
    const QString path = m_paths.path(AppPaths::OfflineList);
    if (upTo <= 0)
        return TextFile::writeBytes(path, {});
    return TextFile::writeLines(path, m_lines.mid(0, upTo + 1));
}

Outcome OfflineList::load(std::optional<QString>* first) {
    first->reset();
    const QString path = m_paths.path(AppPaths::OfflineList);
    bool ok = false;
    const QStringList lines =
        QFileInfo::exists(path) ? TextFile::readLines(path, &ok) : QStringList();
    // ok stays false when the file does not exist, so a missing list also fails.
    if (!ok)
        return Outcome::failure(ioError(path));
    m_lines = lines;
    const int last = int(m_lines.size()) - 1;
    int found = -1;
    if (const Outcome sought = seek(last, &found); !sought)
        return sought;
    m_position = found;
    // A code offered by load() is removed only once taken() sees it scanned.
    m_shown = found >= 0;
    if (found >= 0)
        *first = Codes::trim(m_lines.at(found));
    // Lines dropped below the first code must not be dropped again at the next import.
    if (found < last)
        return found < 0 ? rewrite(-1) : TextFile::writeLines(path, m_lines.mid(0, found + 1));
    return Outcome::ok();
}

Outcome OfflineList::taken(const QString& code) {
    // A different code in the field, or a code already consumed, leaves the list unchanged.
    if (!m_shown || m_position < 0 || Codes::trim(m_lines.at(m_position)) != Codes::trim(code))
        return Outcome::ok();
    m_shown = false;
    m_lines[m_position].clear();
    return rewrite(m_position);
}

// next() removes the code it offers at once, and m_shown stays false, so taken() does nothing for
// it later.
Outcome OfflineList::next(std::optional<QString>* code) {
    code->reset();
    m_shown = false;
    // Position 0 was the last line; -1 means nothing was offered, or the list is exhausted.
    if (m_position <= 0) {
        m_position = -1;
        return Outcome::ok();
    }
    int found = -1;
    if (const Outcome sought = seek(m_position - 1, &found); !sought)
        return sought;
    m_position = found;
    if (found >= 0) {
        *code = Codes::trim(m_lines.at(found));
        m_lines[found].clear();
    }
    // With no code left, found is -1 and the file is emptied.
    return rewrite(found);
}
