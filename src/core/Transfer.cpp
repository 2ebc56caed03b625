/*
 * Runs HTTP and HTTPS requests with libcurl on a pool of at most four worker threads, and hands
 * each result to a callback on the Transfer's own thread. start registers a job under an id, run
 * performs it on a worker into memory or a file, and deliver posts the result back once, whether
 * it came from the worker, from cancel or from an address refused before starting. The cancelled
 * flag shared with the worker lets the libcurl callbacks stop a transfer. fetch drives the same
 * path from a local event loop for callers that must wait.
 */
#include "core/Transfer.h"

#include "core/CurlUpload.h"

#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QPointer>
#include <QThreadPool>
#include <atomic>
#include <curl/curl.h>
#include <mutex>

// One request: its flags are shared with its worker; its caller is only touched on the
// Transfer's thread.
struct TransferJob {
    std::atomic_bool cancelled{false};
    std::atomic_bool delivered{false}; // its result was handed on (a cancel hands it at once)
    // Held weakly: once the caller's object is destroyed, the result is dropped instead of calling
    // `done`.
    QPointer<QObject> context;
    Transfer::Done done;
};

// The requests running, shared with the workers so that a cancel reaches them.
struct TransferJobs {
    QMutex mutex;
    QHash<quint64, std::shared_ptr<TransferJob>> running;
    quint64 next = 1;
};

namespace {
struct Sink {
    QByteArray* memory = nullptr;
    QFile* file = nullptr;
    qint64 written = 0;
    // Limit on the body's bytes; going past it sets tooBig and stops the transfer.
    qint64 cap = 0;
    bool tooBig = false;
    std::atomic_bool* cancelled = nullptr;
};

size_t write(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const qint64 n = qint64(size * count);
    // Any return other than the byte count makes libcurl abort with a write error. Cancellation is
    // checked first so that a stopped download is not reported as too big. With a cap of 1000 and
    // 900 bytes written, a 200-byte chunk is refused whole, so nothing past the cap is stored.
    if (sink->cancelled->load() || sink->written + n > sink->cap) {
        sink->tooBig = !sink->cancelled->load();
        return 0; // ends the transfer
    }
    sink->written += n;
    if (sink->file)
        return sink->file->write(data, n) == n ? size_t(n) : 0;
    sink->memory->append(data, n);
    return size_t(n);
}

int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // A non-zero return aborts the transfer, which lets a cancel end a download that is stalled
    // and has no data to write.
    return static_cast<Sink*>(user)->cancelled->load() ? 1 : 0;
}

Transfer::Result run(const QUrl& url, const QString& fileName, const Transfer::Limits& limits,
                     std::atomic_bool& cancelled) {
    Transfer::Result r;
    r.file = fileName;
    QFile file(fileName);
    Sink sink;
    sink.memory = &r.body;
    sink.cap = limits.maxBytes;
    sink.cancelled = &cancelled;
    if (!fileName.isEmpty()) {
        // The file is truncated before any byte arrives, and removed again if the transfer does
        // not complete.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            r.error = QStringLiteral("Le fichier %1 ne peut pas être écrit : %2")
                          .arg(fileName, file.errorString());
            return r;
        }
        // Like every file of the data folder: for its owner only.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        sink.file = &file;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        r.error = QStringLiteral("La bibliothèque réseau ne répond pas.");
        return r;
    }
    const QByteArray address = url.toEncoded();
    const QByteArray exempt = CurlUpload::noProxy();
    char message[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, address.constData());
    // Without these the library would follow any scheme it knows: no transfer then.
    if (curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https") != CURLE_OK ||
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") != CURLE_OK) {
        curl_easy_cleanup(curl);
        r.error = QStringLiteral("La bibliothèque réseau ne sait pas se limiter à http et https.");
        if (sink.file) {
            file.close();
            QFile::remove(fileName);
        }
        return r;
    }
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Pretalis");
    curl_easy_setopt(curl, CURLOPT_NOPROXY, exempt.constData());
    // Keeps libcurl from using signals for its timeouts, which matters when it runs on worker
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(limits.connectSeconds));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, long(limits.totalSeconds));
    // An empty string accepts every content encoding libcurl supports and has it decompress the
    // body, so the cap counts decoded bytes.
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, write);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &sink);
    // The transfer-info callback is only called when progress reporting is switched on.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    r.status = int(status);
    char* effective = nullptr;
    if (curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
        r.finalUrl = QUrl::fromEncoded(effective);
    char* type = nullptr;
    if (curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type)
        r.contentType = QString::fromLatin1(type);
    curl_easy_cleanup(curl);
    if (sink.file)
        file.close();

    r.cancelled = cancelled.load();
    r.tooBig = sink.tooBig;
    r.timedOut = code == CURLE_OPERATION_TIMEDOUT;
    // Cancellation overrides success: a transfer that finished just as it was cancelled is still
    // reported as not complete.
    r.complete = code == CURLE_OK && !r.cancelled;
    if (!r.complete) {
        if (r.cancelled)
            r.error = QStringLiteral("Téléchargement arrêté.");
        else if (r.tooBig)
            r.error = QStringLiteral("Réponse trop grande (plus de %1 octets).").arg(sink.cap);
        else if (r.timedOut)
            r.error = QStringLiteral("Pas de réponse dans le délai.");
        else
            r.error = QString::fromLocal8Bit(*message ? message : curl_easy_strerror(code));
        // On failure the body and any partly written file are discarded, so a caller never gets
        // part of a response.
        r.body.clear();
        if (sink.file)
            QFile::remove(fileName);
    }
    return r;
}
} // namespace

Transfer::Transfer(QObject* parent)
    : QObject(parent), m_pool(new QThreadPool(this)), m_jobs(std::make_shared<TransferJobs>()) {
    CurlUpload::initialise();
    m_pool->setMaxThreadCount(4);
}

Transfer::~Transfer() {
    // Flags every running request, then waits for the workers, which call deliver on this object.
    cancelAll();
    m_pool->waitForDone();
}

bool Transfer::allowed(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

quint64 Transfer::get(const QUrl& url, const Limits& limits, QObject* context, Done done) {
    return start(url, QString(), limits, context, std::move(done));
}

quint64 Transfer::download(const QUrl& url, const QString& file, const Limits& limits,
                           QObject* context, Done done) {
    return start(url, file, limits, context, std::move(done));
}

quint64 Transfer::start(const QUrl& url, const QString& file, const Limits& limits,
                        QObject* context, Done done) {
    // The job is registered before the address is checked, so deliver, which looks it up by id,
    // also hands on a refusal.
    auto job = std::make_shared<TransferJob>();
    job->context = context;
    job->done = std::move(done);
    quint64 id = 0;
    {
        QMutexLocker lock(&m_jobs->mutex);
        id = m_jobs->next++;
        m_jobs->running.insert(id, job);
    }
    if (!allowed(url)) {
        Result refused;
        refused.finalUrl = url;
        refused.error = QStringLiteral("Adresse refusée (seuls http et https sont permis) : %1")
                            .arg(url.toDisplayString());
        deliver(id, refused);
        return id;
    }
    // The worker holds its own reference to the job, so its cancelled flag stays valid after the
    // job leaves the running table.
    m_pool->start([this, id, job, url, file, limits] {
        deliver(id, run(url, file, limits, job->cancelled));
    });
    return id;
}

void Transfer::deliver(quint64 id, const Result& result) {
    std::shared_ptr<TransferJob> job;
    {
        QMutexLocker lock(&m_jobs->mutex);
        job = m_jobs->running.value(id);
    }
    // exchange lets only the first of the worker and cancel hand on a result; the later one finds
    // the flag set, or the job gone, and returns.
    if (!job || job->delivered.exchange(true))
        return; // handed on already (cancelled)
    // Posted to the Transfer, which outlives its workers; the caller is checked on its thread.
    QMetaObject::invokeMethod(
        this,
        [this, id, job, result] {
            {
                QMutexLocker lock(&m_jobs->mutex);
                m_jobs->running.remove(id);
            }
            // Because the call is queued, `done` never runs inside start, get, download or cancel,
            // and it runs only while the caller's object exists.
            if (job->context)
                job->done(result);
        },
        Qt::QueuedConnection);
}

void Transfer::cancel(quint64 request) {
    {
        QMutexLocker lock(&m_jobs->mutex);
        const auto job = m_jobs->running.value(request);
        if (!job)
            return;
        job->cancelled.store(true);
    }
    // Answered now: the worker may still be waiting on its socket for a while.
    Result stopped;
    stopped.cancelled = true;
    stopped.error = QStringLiteral("Téléchargement arrêté.");
    deliver(request, stopped);
}

void Transfer::cancelAll() {
    // Only raises the flags: no result is handed on at once, and each one comes when its worker
    // stops.
    QMutexLocker lock(&m_jobs->mutex);
    for (const auto& job : std::as_const(m_jobs->running))
        job->cancelled.store(true);
}

Transfer::Result Transfer::fetch(const QUrl& url, const Limits& limits, const QString& file) {
    Result result;
    QEventLoop loop;
    QObject context;
    // The stack object is the context, and the result is always posted, so even a refused address
    // reaches this lambda only once exec below is running.
    start(url, file, limits, &context, [&](const Result& r) {
        result = r;
        loop.quit();
    });
    loop.exec();
    return result;
}
