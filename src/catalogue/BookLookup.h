#pragma once

#include "catalogue/BookSave.h"

#include <functional>

// What the new-book entry asks of the bibliographic sources. A request never blocks the window:
// `done` is called once, later or before find() returns, with what the sources filled.
class BookLookup {
public:
    enum class Kind {
        Book,    // a code that is not catalogued: every field
        Cover,   // a stored title whose cover file is missing: the cover only
        Article, // an electronic book's article code
        Issue    // a periodical issue: the shared base's record and the issue's cover
    };
    struct Request {
        Kind kind = Kind::Book;
        QString code;
        QString issue; // Issue only: the five-digit issue number
    };
    struct Answer {
        bool found = false;      // `book` holds what a source supplied
        bool coverFound = false; // the cover file is in livres/Jaquettes
        bool askTitle = true;    // not found: the title is to be typed (else the scan field waits)
        NewBook book;
    };
    using Done = std::function<void(const Answer&)>;

    virtual ~BookLookup() = default;
    virtual void find(const Request& request, Done done) = 0;
    // "Stop recherche": the running request ends as not found as soon as it can.
    virtual void stop() {}
    // The entry was cleared: the running request ends without an answer or a message.
    virtual void cancel() {}
};

// No source is reachable yet: every request ends at once as not found, and the book is typed.
class NoBookLookup final : public BookLookup {
public:
    void find(const Request&, Done done) override { done(Answer()); }
};
