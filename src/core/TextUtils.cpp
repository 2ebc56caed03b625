#include "core/TextUtils.h"

#include <QFileInfo>
#include <QUrl>
#include <cmath>

namespace TextUtils {

QString replaceAll(const QString& text, const QString& pattern, const QString& replacement) {
    if (pattern.isEmpty())
        return text;
    QString out = text;
    // Searching again after each replacement is sure to end only when every step shortens the
    // text. A replacement as long as the pattern or longer can feed new occurrences for ever
    // ("aab", "ab" -> "bbaa"), so it is done in one left-to-right pass.
    if (replacement.size() >= pattern.size())
        return out.replace(pattern, replacement);
    // Restarting from the start is only needed just before the last replacement: the text
    // before it holds no occurrence, and a new one must cross the join.
    qsizetype from = 0;
    while (true) {
        const qsizetype at = out.indexOf(pattern, from);
        if (at < 0)
            return out;
        out.replace(at, pattern.size(), replacement);
        from = std::max<qsizetype>(0, at - pattern.size() + 1);
    }
}

QString controlsToBlanks(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if ((c.unicode() < 32 && c != QLatin1Char('\t')) || c.unicode() == 0x7f)
            c = QLatin1Char(' ');
    return out;
}

QString terminalText(const QString& text) {
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        line = controlsToBlanks(line);
    return lines.join(QLatin1Char('\n'));
}

QString csvValue(const QString& text) {
    QString value = controlsToBlanks(text);
    if (!value.contains(QLatin1Char(';')) && !value.contains(QLatin1Char('"')))
        return value;
    value.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + value + QLatin1Char('"');
}

QString csvLine(const QStringList& values) {
    QStringList cells;
    cells.reserve(values.size());
    for (const QString& value : values)
        cells << csvValue(value);
    return cells.join(QLatin1Char(';'));
}

QString linkValue(const QString& text, const QByteArray& keep) {
    return QString::fromLatin1(QUrl::toPercentEncoding(controlsToBlanks(text), keep));
}

QString foldAccentedLetters(const QString& text) {
    struct Pair {
        const char16_t* accented;
        char16_t plain;
    };
    static const Pair pairs[] = {
        {u"ÀÁÂÃÄÅ", u'A'}, {u"àáâãäå", u'a'}, {u"ÒÓÔÕÖØ", u'O'}, {u"òóôõöø", u'o'}, {u"ÈÉÊË", u'E'},
        {u"èéêë", u'e'},   {u"Ç", u'C'},      {u"ç", u'c'},      {u"ÌÍÎÏ", u'I'},   {u"ìíîï", u'i'},
        {u"ÙÚÛÜ", u'U'},   {u"ùúûü", u'u'},   {u"ÿ", u'y'},      {u"Ñ", u'N'},      {u"ñ", u'n'}};
    QString out = text;
    for (QChar& c : out) {
        if (c.unicode() < 0xC0)
            continue;
        for (const Pair& p : pairs) {
            for (const char16_t* a = p.accented; *a; ++a) {
                if (c.unicode() == *a) {
                    c = QChar(p.plain);
                    break;
                }
            }
        }
    }
    return out;
}

std::optional<QString> fileSizeText(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return std::nullopt;
    const qint64 size = info.size();
    if (size < 1048576)
        return QString::number(size);
    return QString::number(std::llround(double(size) / 1048576.0));
}

} // namespace TextUtils

namespace {
// The typographic apostrophes a word processor or a spreadsheet puts in "N’Diaye".
bool isApostrophe(QChar c) {
    switch (c.unicode()) {
    case 0x2018:
    case 0x2019:
    case 0x201B:
    case 0x02BC:
    case 0x2032:
    case 0x0060:
        return true;
    default:
        return false;
    }
}
} // namespace

QString TextUtils::searchKey(const QString& text) {
    // Compatibility decomposition splits accented letters and ligatures into plain letters
    // followed by marks; the marks are then dropped.
    // The acute accent typed alone for an apostrophe would decompose to a blank and a mark.
    QString typed = text;
    typed.replace(QChar(0x00B4), QLatin1Char('\''));
    const QString decomposed = typed.normalized(QString::NormalizationForm_KD).toCaseFolded();
    QString key;
    key.reserve(decomposed.size());
    bool blank = false;
    for (const QChar c : decomposed) {
        if (c.category() == QChar::Mark_NonSpacing || c.category() == QChar::Mark_Enclosing ||
            c.category() == QChar::Mark_SpacingCombining)
            continue;
        // A hyphen and a blank are one: "Marc-Antoine", "Marc Antoine".
        if (c.isSpace() || c.category() == QChar::Punctuation_Dash) {
            blank = !key.isEmpty();
            continue;
        }
        if (blank)
            key += QLatin1Char(' ');
        blank = false;
        if (isApostrophe(c))
            key += QLatin1Char('\'');
        else if (c == QChar(0x0153)) // œ has no decomposition
            key += QLatin1String("oe");
        else if (c == QChar(0x00E6)) // æ neither
            key += QLatin1String("ae");
        else
            key += c;
    }
    return key;
}
