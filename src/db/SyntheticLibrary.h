#pragma once

#include <QDate>

class Database;

// Fills a database with a realistic made-up school library, for demonstrations and
// benchmarks: French titles, authors and publishers, valid ISBN-13s, several copies per title,
// some other media, borrowers in classes, loans out and some overdue.
class SyntheticLibrary {
public:
    struct Options {
        int copies = 100000;
        int borrowers = 3000;
        QDate today;
        quint32 seed = 20261213;
    };
    struct Result {
        int copies = 0;
        int titles = 0;
        int borrowers = 0;
        int loans = 0;
        int overdue = 0;
    };

    static Result generate(Database& db, const Options& options);
};
