/*
 * Orders text for people. fold() strips accents and case; compare() orders by the folds and breaks
 * ties on the raw text. compareUtf8() gives the same order on raw UTF-8, comparing plain ASCII
 * byte by byte and otherwise decoding both sides and calling compare().
 */
#include "db/SortKey.h"

#include <cstring>

QString SortKey::fold(const QString& text) {
    // Compatibility decomposition splits "é" into "e" plus a combining accent, which the mark test
    // below drops. For example, "École" gives "Ecole", then "ecole" after folding.
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        switch (c.unicode()) {
        // Œ, Æ and ß are not split by decomposition, so they are spelled out by hand.
        case 0x0152:
        case 0x0153:
            out += QLatin1String("oe");
            continue; // Œ œ
        case 0x00C6:
        case 0x00E6:
            out += QLatin1String("ae");
            continue; // Æ æ
        case 0x00DF:
            out += QLatin1String("ss");
            continue; // ß
        default:
            break;
        }
        if (c.category() == QChar::Mark_NonSpacing ||
            c.category() == QChar::Mark_SpacingCombining || c.category() == QChar::Mark_Enclosing)
            continue;
        out += c;
    }
    return out.toCaseFolded();
}

int SortKey::compare(const QString& a, const QString& b) {
    const int folded = fold(a).compare(fold(b));
    if (folded != 0)
        return folded;
    // A tie such as "ecole" against "école" falls back to QString::compare() on UTF-16 units, so
    // distinct texts never compare equal.
    return a.compare(b);
}

int SortKey::compareUtf8(const char* a, int lengthA, const char* b, int lengthB) {
    // Plain ASCII is the common case (codes, most names): compare without allocating.
    const int common = lengthA < lengthB ? lengthA : lengthB;
    int i = 0;
    for (; i < common; ++i) {
        const unsigned char ca = static_cast<unsigned char>(a[i]);
        const unsigned char cb = static_cast<unsigned char>(b[i]);
        // At the first non-ASCII byte the shortcut stops, since case and accents then need
        // compare().
        if (ca >= 0x80 || cb >= 0x80)
            break;
        // Lower-cases ASCII letters only, as fold() would for them.
        const int la = (ca >= 'A' && ca <= 'Z') ? ca + 32 : ca;
        const int lb = (cb >= 'A' && cb <= 'Z') ? cb + 32 : cb;
        if (la != lb)
            return la < lb ? -1 : 1;
    }
    // True only when the loop ran to the end, with no non-ASCII byte and no case-aside difference.
    // For example, "abc" against "ABCd" gives -1 by length, and "abc" against "ABC" gives 1 by
    // bytes, as compare() would.
    if (i == common) {
        // Equal or a prefix, case aside; ties are settled by bytes.
        if (lengthA != lengthB)
            return lengthA < lengthB ? -1 : 1;
        const int bytes = std::memcmp(a, b, common);
        return (bytes > 0) - (bytes < 0);
    }
    // Decodes both whole texts, then clamps the result to -1, 0 or 1.
    const int result = compare(QString::fromUtf8(a, lengthA), QString::fromUtf8(b, lengthB));
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}
