#pragma once

#include "catalogue/BookLookup.h"
#include "catalogue/sources/BookSource.h"
#include "core/Transfer.h"

#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

class Library;

// The bibliographic look-up: the sources asked one after another until one knows the book,
// each with the switch in force when the look-up starts. Nothing blocks: each answer is read
// when it arrives, on the window's thread. Stop ends in the not-found handling (B3 or B5, the
// code set aside in Isbn_non_trouves.csv); a cancel ends without a word.
class LookupChain : public QObject, public BookLookup {
    Q_OBJECT
public:
    explicit LookupChain(Library& library, QObject* parent = nullptr);
    ~LookupChain() override;

    // Only these sources, whatever their switches (the command line's --source, tests).
    void useOnly(std::vector<std::unique_ptr<BookSource>> sources);
    // Keep a cover file already there rather than fetch it again (the command line).
    void setKeepExistingCovers(bool keep) { m_keepCovers = keep; }

    void find(const Request& request, Done done) override;
    void stop() override;
    void cancel() override;
    bool running() const { return bool(m_done); }
    // The source that found the last book.
    QString foundBy() const { return m_foundBy; }

signals:
    // The wait panel's status; empty when the look-up is over.
    void waiting(const QString& text);
    // The address being asked and then what came of it.
    void trace(const QString& line);

private:
    void next();
    void answered(const Transfer::Result& result);
    void found(const SourceResult& result, bool coverFound);
    void notFound();
    void finish(const Answer& answer);

    Library& m_library;
    std::vector<std::unique_ptr<BookSource>> m_sources; // the registry's, or those given
    bool m_useOnly = false;
    bool m_keepCovers = false;
    std::vector<BookSource*> m_queue; // still to ask, in order
    BookSource* m_current = nullptr;
    SourceRequest m_request;
    SourceResult m_result;
    Done m_done;
    quint64 m_job = 0;
    int m_run = 0; // bumped by a cancel: answers of an earlier run are dropped
    bool m_stop = false;
    QString m_foundBy;
};
