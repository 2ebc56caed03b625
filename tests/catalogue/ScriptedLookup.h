#pragma once

#include "catalogue/BookLookup.h"

#include <QHash>
#include <QList>

// Sources as a test scripts them: the codes they know, every request recorded. An answer is
// given at once, or kept until answer() when `deferred` (a look-up still running).
class ScriptedLookup : public BookLookup {
public:
    QHash<QString, NewBook> known;
    QList<Request> requests;
    bool deferred = false;
    bool askTitle = true; // what a not-found answer says
    int stops = 0;
    int cancels = 0;

    void find(const Request& request, Done done) override {
        requests << request;
        m_done = std::move(done);
        if (!deferred)
            answer();
    }
    void stop() override { ++stops; }
    void cancel() override { ++cancels; }
    void answer() {
        Answer a;
        a.askTitle = askTitle;
        const Request& r = requests.last();
        if (r.kind != Kind::Cover && known.contains(r.code)) {
            a.found = true;
            a.book = known.value(r.code);
        }
        if (auto done = std::exchange(m_done, {}))
            done(a);
    }
    // The codes the sources were asked to find (cover requests left out).
    QStringList codes() const {
        QStringList all;
        for (const Request& r : requests)
            if (r.kind == Kind::Book)
                all << r.code;
        return all;
    }

private:
    Done m_done;
};
