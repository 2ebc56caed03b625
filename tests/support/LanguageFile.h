#pragma once

#include <QStringList>

namespace TestFiles {

// The lines of a language file: 56 menu lines, then the given A, B and C lines.
inline QStringList languageFile(const QStringList& a, const QStringList& b, const QStringList& c) {
    QStringList lines;
    for (int i = 1; i <= 56; ++i)
        lines << QStringLiteral("menu %1").arg(i);
    return lines + a + b + c;
}

} // namespace TestFiles
