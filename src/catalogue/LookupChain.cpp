#include "catalogue/LookupChain.h"

#include "catalogue/Codes.h"
#include "catalogue/OfflineList.h"
#include "core/AppPaths.h"
#include "core/Library.h"
#include "core/PageFetcher.h"
#include "core/Prompter.h"
#include "core/TextIds.h"
#include "core/Transfer.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {
// An address as the trace box shows it: a key is never shown.
QString shown(const QUrl& address) {
    QString text = address.toString(QUrl::FullyEncoded);
    static const QRegularExpression key(QStringLiteral("([?&]key=)[^&]*"));
    return text.replace(key, QStringLiteral("\\1…"));
}
} // namespace

LookupChain::LookupChain(Library& library, QObject* parent) : QObject(parent), m_library(library) {
    for (const SourceSlot& slot : sourceRegistry())
        if (slot.make)
            m_sources.push_back(slot.make());
}

LookupChain::~LookupChain() {
    if (m_job)
        m_library.transfer().cancel(m_job);
}

void LookupChain::useOnly(std::vector<std::unique_ptr<BookSource>> sources) {
    m_sources = std::move(sources);
    m_useOnly = true;
}

void LookupChain::find(const Request& request, Done done) {
    if (m_done)
        cancel(); // one look-up at a time: the caller of the earlier one gets no answer
    // The electronic books' shop, the cover-only request and the shared base's issues come
    // with their sources: until then they end at once, not found, without a message.
    if (request.kind != Kind::Book) {
        done(Answer());
        return;
    }
    m_done = std::move(done);
    m_stop = false;
    m_foundBy.clear();
    m_request.isbn13 = request.code;
    m_request.isbn10 = request.code.startsWith(QLatin1String("978"))
                           ? Codes::isbn13To10(request.code).value_or(QString())
                           : QString();
    // The switches in force now decide, for this look-up.
    const Settings& settings = m_library.settings();
    m_queue.clear();
    for (const auto& source : m_sources)
        if ((m_useOnly || source->switchKey().isEmpty() || settings.source(source->switchKey())) &&
            !(source->needsIsbn10() && m_request.isbn10.isEmpty()))
            m_queue.push_back(source.get());
    next();
}

void LookupChain::next() {
    if (m_stop || m_queue.empty()) {
        notFound();
        return;
    }
    m_current = m_queue.front();
    m_queue.erase(m_queue.begin());
    emit waiting(m_current->waitText());
    const Settings& settings = m_library.settings();
    const QUrl address = m_current->address(settings, m_request);
    emit trace(shown(address));
    const int run = m_run;
    m_job = m_library.transfer().get(
        address, {settings.connectSeconds, settings.pageSeconds, Transfer::PageCap}, this,
        [this, run](const Transfer::Result& r) {
            if (run == m_run) // not the answer of a cancelled look-up
                answered(r);
        });
}

void LookupChain::answered(const Transfer::Result& r) {
    m_job = 0;
    if (!m_done)
        return; // cancelled
    emit trace(r.ok() ? QStringLiteral("  HTTP %1, %2 octets").arg(r.status).arg(r.body.size())
                      : QStringLiteral("  %1").arg(
                            r.error.isEmpty() ? QStringLiteral("HTTP %1").arg(r.status) : r.error));
    if (m_stop) {
        notFound();
        return;
    }
    // A failed transfer or an error page is never a book, whatever it holds; nor is a record
    // without a title, which would leave an empty entry and the code not set aside.
    const SourceResult result = r.ok() ? m_current->parse(r.body, m_request) : SourceResult();
    if (!result.found || Codes::trim(result.book.title).isEmpty()) {
        next();
        return;
    }
    m_result = result;
    m_result.book.images = m_current->label();
    const QString name = m_request.isbn13 + QStringLiteral(".jpg");
    const QString covers = QString::fromLatin1(AppPaths::CoversDir) + QLatin1Char('/');
    const QUrl cover = m_current->coverAddress(m_library.settings(), m_request, result);
    if (!AppPaths::isSafeFileName(name) || !Transfer::allowed(cover)) {
        found(m_result, false);
        return;
    }
    const QString file = m_library.paths().path(covers + name);
    if (m_keepCovers && QFileInfo::exists(file)) {
        found(m_result, true);
        return;
    }
    emit trace(shown(cover));
    const Settings& s = m_library.settings();
    const int run = m_run;
    m_job = PageFetcher::downloadCover(
        m_library.transfer(), cover, file, {s.connectSeconds, s.fileSeconds, Transfer::PictureCap},
        this, [this, run](bool kept, const Transfer::Result& cover) {
            if (run != m_run || !m_done)
                return; // a cancelled look-up's cover
            m_job = 0;
            emit trace(kept ? QStringLiteral("  couverture gardée")
                            : QStringLiteral("  pas de couverture (%1)")
                                  .arg(cover.error.isEmpty()
                                           ? QStringLiteral("HTTP %1").arg(cover.status)
                                           : cover.error));
            if (m_stop)
                notFound();
            else
                found(m_result, kept);
        });
}

void LookupChain::found(const SourceResult& result, bool coverFound) {
    m_foundBy = m_current->name();
    Answer a;
    a.found = true;
    a.coverFound = coverFound;
    a.book = result.book;
    finish(a);
}

void LookupChain::notFound() {
    // No source knows the book (or the search was stopped): told, and the code set aside.
    emit waiting(QString()); // the record under the wait panel is seen with the message
    const Texts& texts = m_library.texts();
    const bool schoolPublisher = m_request.isbn13.contains(QLatin1String("2211"));
    m_library.prompter().error(texts.b(schoolPublisher ? B3 : B5), texts.b(B4));
    if (const Outcome kept = OfflineList::setAside(m_library.paths(), {m_request.isbn13}); !kept)
        m_library.prompter().error(kept.text());
    Answer a;
    a.askTitle = schoolPublisher; // B3 asks for the title to be typed
    finish(a);
}

void LookupChain::finish(const Answer& answer) {
    m_stop = false;
    m_current = nullptr;
    m_queue.clear();
    emit waiting(QString());
    if (Done done = std::exchange(m_done, {}))
        done(answer);
}

void LookupChain::stop() {
    if (!m_done)
        return;
    m_stop = true;
    if (m_job)
        m_library.transfer().cancel(m_job); // its answer comes back cancelled, then not found
}

void LookupChain::cancel() {
    ++m_run; // what this look-up still receives is dropped
    m_done = {};
    m_queue.clear();
    m_current = nullptr;
    m_stop = false;
    if (const quint64 job = std::exchange(m_job, 0))
        m_library.transfer().cancel(job);
    emit waiting(QString());
}
