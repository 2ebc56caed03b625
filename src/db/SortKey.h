#pragma once

#include <QString>

// French ordering of lists shown to people: case and accents are ignored first ("école" sorts
// with "ecole", "Œuvre" with "oeuvre"); equal folds fall back to the bytes so the order is total.
class SortKey {
public:
    static QString fold(const QString& text);
    static int compare(const QString& a, const QString& b);
    static int compareUtf8(const char* a, int lengthA, const char* b, int lengthB);
};
