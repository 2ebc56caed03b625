#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class QThreadPool;

// Pages and pictures fetched over HTTP(S), off the window's thread. Each request runs on a
// worker; its result is handed to `done` on the Transfer's thread (that of `context`, the
// window's), never after `context` is gone. Only http and https are fetched, redirects included (at
// most 10); every request has its time-outs and a size cap; certificates are verified; the proxy of
// the environment is used, never for the loopback.
class Transfer : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 PageCap = 10 * 1024 * 1024;
    static constexpr qint64 PictureCap = 20 * 1024 * 1024;

    struct Limits {
        int connectSeconds = 10;
        int totalSeconds = 30;
        qint64 maxBytes = PageCap;
    };

    struct Result {
        bool complete = false; // a whole answer arrived (whatever its status)
        int status = 0;        // the HTTP status of the last answer
        QUrl finalUrl;
        QString contentType;
        QByteArray body; // memory requests
        QString file;    // file requests: where the body was written
        bool cancelled = false, timedOut = false, tooBig = false;
        QString error; // French, when not complete
        // A page worth reading: complete with a status below 400.
        bool ok() const { return complete && status > 0 && status < 400; }
    };
    using Done = std::function<void(const Result&)>;

    explicit Transfer(QObject* parent = nullptr);
    ~Transfer() override; // cancels what runs and waits for it

    // GET into memory. Returns the request's number, for cancel().
    quint64 get(const QUrl& url, const Limits& limits, QObject* context, Done done);
    // GET into `file` (created, replaced; removed again when the transfer fails).
    quint64 download(const QUrl& url, const QString& file, const Limits& limits, QObject* context,
                     Done done);
    // Ends a request: its `done` is called soon with `cancelled`, before the worker is done.
    void cancel(quint64 request);
    void cancelAll();

    // The same GET, waited for in a local event loop (the command line).
    Result fetch(const QUrl& url, const Limits& limits, const QString& file = QString());

    // Whether `url` may be fetched at all (http or https with a host).
    static bool allowed(const QUrl& url);

private:
    quint64 start(const QUrl& url, const QString& file, const Limits& limits, QObject* context,
                  Done done);

    void deliver(quint64 id, const Result& result);

    QThreadPool* m_pool;
    std::shared_ptr<struct TransferJobs> m_jobs;
};
