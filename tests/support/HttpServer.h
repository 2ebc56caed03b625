#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>
#include <functional>

class QTcpServer;
class QTcpSocket;

// An HTTP/1.1 server on 127.0.0.1, in its own thread, for tests of everything that fetches:
// routes by exact target (path and query, as sent), any status and headers, redirects, a delay
// before answering, a body trickled out in pieces, a route that never answers, and a log of the
// targets asked for. One answer per connection.
class HttpServer : public QObject {
    Q_OBJECT
public:
    struct Route {
        Route(int status = 200, QByteArray body = {}) : status(status), body(std::move(body)) {}
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers; // Content-Type defaults to text/html
        int delayMs = 0;                              // before the answer starts
        int trickleMs = 0;                            // between pieces of `pieceBytes` bytes
        int pieceBytes = 64;                          // with trickleMs
        bool never = false;                           // the connection stays open with no answer
    };

    HttpServer();
    ~HttpServer() override;

    // "http://127.0.0.1:<port>"
    QString base() const;
    quint16 port() const { return m_port; }
    // `target` is the path with its query, exactly as requested ("/api/books?x=1").
    void route(const QString& target, const Route& answer);
    void redirect(const QString& target, const QString& location, int status = 302);
    // Targets asked for, in order (also those without a route: 404).
    QStringList log() const;
    // The request headers of the last request, lower-cased names.
    QHash<QByteArray, QByteArray> lastHeaders() const;
    void clearLog();

private:
    void serve(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const QString& target);

    QThread m_thread;
    QTcpServer* m_server = nullptr;
    quint16 m_port = 0;
    mutable QMutex m_mutex;
    QHash<QString, Route> m_routes;
    QStringList m_log;
    QHash<QByteArray, QByteArray> m_lastHeaders;
};
