#pragma once

#include <QStringList>

// "--name value" options of the benchmarks.
inline QString benchOption(const QStringList& args, const QString& name, const QString& fallback) {
    const qsizetype at = args.indexOf(name);
    return at >= 0 ? args.value(at + 1) : fallback;
}
