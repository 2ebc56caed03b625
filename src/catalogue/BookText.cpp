/*
 * Pure text preparations for a new book's fields: `blanksFor` turns chosen characters and every
 * control character into blanks, and the public functions chain it after their own replacements.
 * `title` runs `webClean` first and then blanks; `field` only blanks; `summary` has its own
 * repairs and removals and a length cap. `descriptors` turns the title and résumé into
 * capitalised, unaccented words and keeps the thesaurus entries found among them. No state is
 * shared, so the functions can be called in any order.
 */
#include "catalogue/BookText.h"

#include <QSet>

namespace BookText {

namespace {
// Works on its own copy of `text`, so the caller's string is never changed. Characters below 32
// (tab, line feed, carriage return...) become blanks even when `characters` is empty.
QString blanksFor(QString text, const QString& characters) {
    for (QChar& c : text)
        if (characters.contains(c) || c.unicode() < 32)
            c = QLatin1Char(' ');
    return text;
}
} // namespace

QString webClean(const QString& text) {
    QString out = text;
    // The whole heading is replaced before its pieces below, and before double quotes become
    // blanks. Otherwise "<div class=" and "</h3>" would already be gone, and the quotes inside the
    // heading too, so it would no longer match.
    out.replace(QStringLiteral("Descriptions du produit</h2> <div class=\"content\"> <h3 "
                               "class=\"productDescriptionSource\">"),
                QStringLiteral(" "));
    for (const char* remnant : {"productDescriptionWrapper >", "<div class=", "</h3>", "<em>",
                                "<br>", "<br/>", "<b>", "</b>", "<p>", "</p>"})
        out.replace(QString::fromLatin1(remnant), QStringLiteral(" "));
    out.remove(QStringLiteral("</em>"));
    // Built once and kept for every later call; each pair is replaced in list order over the whole
    // text.
    static const QList<QPair<QString, QString>> misread = {
        {"Ã©", "é"}, {"Ã¨", "è"}, {"Ã«", "ë"}, {"Ãª", "ê"}, {"Ã§", "ç"},  {"Ã ", "à"}, {"Ã¤", "ä"},
        {"Ã®", "î"}, {"ÃŽ", "Î"}, {"Ã¹", "ù"}, {"Ã´", "ô"}, {"Ã¶", "ö"},  {"Ã¢", "â"}, {"Ã»", "û"},
        {"Ã¯", "ï"}, {"Ã¼", "ü"}, {"Ã‰", "E"}, {"Ã€", "A"}, {"Ã%A0", "à"}};
    for (const auto& [from, to] : misread)
        out.replace(from, to);
    // Last, so the quoted heading above could still be matched with its quotes.
    out.replace(QLatin1Char('"'), QLatin1Char(' '));
    return out;
}

QString title(const QString& text) {
    // The comma is blanked only in titles; `field` keeps it.
    return blanksFor(webClean(text), QStringLiteral(";~\","));
}

QString field(const QString& text) {
    return blanksFor(text, QStringLiteral(";~\""));
}

QString summary(const QString& text) {
    QString out = text;
    // Repaired before the heading is removed, so a heading read with this misreading still
    // matches.
    out.replace(QStringLiteral("Ã©"), QStringLiteral("é"));
    out.remove(QString::fromUtf8("Présentation de l'éditeur"));
    out.remove(QStringLiteral("Amazon.fr"));
    // The line feed becomes a blank here; the carriage return is removed just after, so a "\r\n"
    // pair leaves a single blank.
    for (QChar& c : out)
        if (QStringLiteral(";:~\"\n").contains(c))
            c = QLatin1Char(' ');
    out.remove(QLatin1Char('\r'));
    // The empty set leaves only the control characters (tab and the like) to turn into blanks.
    out = blanksFor(out, QString());
    return out.left(2500);
}

QString descriptors(const QString& title, const QString& summary, const QString& dewey,
                    const QStringList& thesaurus) {
    // Only the first 3000 characters of the résumé are searched.
    QString text = title + QLatin1Char(' ') + summary.left(3000);
    // Capitals: a-z only change case; accented letters fold as the small ones do below.
    for (QChar& c : text)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    const auto fold = [](QChar c) -> QChar {
        switch (c.unicode()) {
        case u'à':
        case u'À':
            return QLatin1Char(' ');
        case u'â':
        case u'ä':
        case u'Â':
        case u'Ä':
            return QLatin1Char('A');
        case u'é':
        case u'è':
        case u'ê':
        case u'ë':
        case u'É':
        case u'È':
        case u'Ê':
        case u'Ë':
            return QLatin1Char('E');
        case u'î':
        case u'ï':
        case u'Î':
        case u'Ï':
            return QLatin1Char('I');
        case u'ô':
        case u'ö':
        case u'Ô':
        case u'Ö':
            return QLatin1Char('O');
        case u'û':
        case u'ü':
        case u'Û':
        case u'Ü':
            return QLatin1Char('U');
        case u'ç':
        case u'Ç':
            return QLatin1Char('C');
        case u'.':
        case u',':
        case u'-':
        case u';':
        case u':':
        case u'\'':
        case u'?':
        case u'!':
            return QLatin1Char(' ');
        default:
            return c;
        }
    };
    const QChar blank(QLatin1Char(' '));
    // Each character is folded, then checked. Example: "DE L'EAU" gives "DE L EAU" after the quote
    // folds; at the quote's index the blanks two steps back and here make the "L" a blank, leaving
    // the words DE and EAU.
    for (qsizetype i = 0; i < text.size(); ++i) {
        text[i] = fold(text[i]);
        // A letter alone between two blanks is no word.
        if (i >= 2 && text[i - 2] == blank && text[i] == blank)
            text[i - 1] = blank;
        // Anything outside 'A'..'z' after folding becomes a blank, so words hold only capitals and
        // a few signs; a thesaurus entry with small letters or accents never matches.
        if (text[i] < QLatin1Char('A') || text[i] > QLatin1Char('z'))
            text[i] = blank;
    }

    // Texts from a publisher's page: what comes before the presentation is not the book's.
    if (text.contains(QLatin1String("EDITEUR"))) {
        const qsizetype heading = text.indexOf(QLatin1String("PRESENTATION EDITEUR"));
        text = text.mid(heading >= 0 ? heading + 27 : 26);
        text.chop(1);
    }

    // The first word is left out of `looked` (the `qMin` keeps this within range for an empty
    // list), so a thesaurus entry found only as the text's first word is not a descriptor.
    const QStringList words = text.split(blank, Qt::SkipEmptyParts);
    const QSet<QString> looked(words.begin() + qMin<qsizetype>(1, words.size()), words.end());
    QString found;
    QSet<QString> taken;
    // `taken` keeps an entry listed twice in the thesaurus from being added twice. Example:
    // thesaurus CHAT, MER, ZZZZZ, ROME with words CHAT and ROME gives ".CHAT"; ROME comes after
    // the end marker and is never read.
    for (const QString& entry : thesaurus) {
        if (entry == QLatin1String("ZZZZZ"))
            break;
        if (looked.contains(entry) && !taken.contains(entry)) {
            taken.insert(entry);
            found += QLatin1Char('.') + entry;
        }
    }
    const QString trimmedDewey = dewey.trimmed();
    // Example: `dewey` " 590 " and ".CHAT" found give ".Dewey 590.CHAT"; the cap to 255 characters
    // is applied after the Dewey part is in front.
    if (!trimmedDewey.isEmpty())
        found = QStringLiteral(".Dewey ") + trimmedDewey + found;
    return found.left(255);
}

} // namespace BookText
