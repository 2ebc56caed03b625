#pragma once

#include "catalogue/BookSave.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class Settings;

// What a source is asked for.
struct SourceRequest {
    QString isbn13; // the code looked up
    QString isbn10; // its ISBN-10; empty for "979" codes
};

// What a source read in its answer.
struct SourceResult {
    // The chain takes an answer as the book only when it gives a title as well.
    bool found = false;
    // Only what the source gives (title, author, publisher, date, pages, dewey, summary...).
    // Empty when not found.
    NewBook book;
    QString coverUrl; // an http(s) address, or empty
};

// One bibliographic source: where it is asked and how its answer is read. The chain fetches;
// parse() is pure (no network, no widget), so each source is tested on fixture answers.
class BookSource {
public:
    virtual ~BookSource() = default;
    // Its name in [Sources] and on the command line ("Bnf").
    virtual QString name() const = 0;
    // Asked by ISBN-10 only: skipped for "979" codes, which have none.
    virtual bool needsIsbn10() const { return false; }
    // Its switch (its own section of fichier.ini); empty: always asked.
    virtual QString switchKey() const = 0;
    // Written to "Nom Image" while it is asked.
    virtual QString label() const = 0;
    // What the wait panel says while it is asked.
    virtual QString waitText() const { return label() + QStringLiteral(" data"); }
    virtual QUrl address(const Settings& settings, const SourceRequest& request) const = 0;
    virtual SourceResult parse(const QByteArray& answer, const SourceRequest& request) const = 0;
    // The cover to download for a found book; by default the one its answer named.
    virtual QUrl coverAddress(const Settings&, const SourceRequest&,
                              const SourceResult& result) const {
        return QUrl(result.coverUrl);
    }
};

// The sources in the order the chain asks them. A slot whose source is not built yet has no
// factory and is skipped.
struct SourceSlot {
    QString name;
    std::function<std::unique_ptr<BookSource>()> make;
};
const QList<SourceSlot>& sourceRegistry();
// A source by name, in any case; null when none is registered under it.
std::unique_ptr<BookSource> makeSource(const QString& name);
