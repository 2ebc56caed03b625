#pragma once

#include "db/Database.h"
#include "db/ItemStore.h"
#include "db/SyntheticLibrary.h"

#include <QStringList>
#include <algorithm>
#include <vector>

// "--name value" options of the benchmarks.
inline QString benchOption(const QStringList& args, const QString& name, const QString& fallback) {
    const qsizetype at = args.indexOf(name);
    return at >= 0 ? args.value(at + 1) : fallback;
}

// Fills an empty library with a generated one (--copies, default 100,000; --borrowers,
// default 3,000) so every benchmark runs on the same kind of library; returns its copies.
inline int fillWhenEmpty(Database& db, const QStringList& args) {
    if (ItemStore::lastNumLivre(db) == 0) {
        SyntheticLibrary::Options options;
        options.copies = benchOption(args, "--copies", "100000").toInt();
        options.borrowers = benchOption(args, "--borrowers", "3000").toInt();
        SyntheticLibrary::generate(db, options);
    }
    return db.scalar("SELECT COUNT(*) FROM Table1").toInt();
}

// The middle of the times measured.
inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}
