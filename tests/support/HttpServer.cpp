/*
 * The constructor runs a QTcpServer on m_thread and blocks until its port is known. Each
 * connection then passes through serve(), which gathers the request head and logs the target and
 * headers, and answer(), which writes the matching route or a 404. Routes, log and last headers
 * are touched from both threads, so every access to them goes through m_mutex; sockets and timers
 * stay on the server thread.
 */
#include "support/HttpServer.h"

#include <QHostAddress>
#include <QMutexLocker>
#include <QPointer>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

HttpServer::HttpServer() {
    m_thread.start();
    QSemaphore ready;
    // The listener and its sockets live on the server's thread; routes and log are shared.
    auto* worker = new QObject;
    worker->moveToThread(&m_thread);
    // Queued to m_thread because worker lives there; waiting on the semaphore keeps the stack-held
    // ready alive and makes m_port valid before the constructor returns.
    QMetaObject::invokeMethod(worker, [this, worker, &ready] {
        m_server = new QTcpServer(worker);
        m_server->listen(QHostAddress::LocalHost, 0);
        m_port = m_server->serverPort();
        connect(m_server, &QTcpServer::newConnection, m_server, [this] {
            while (QTcpSocket* socket = m_server->nextPendingConnection())
                serve(socket);
        });
        ready.release();
    });
    ready.acquire();
    // The worker, which parents the server, is deleted once the thread's event loop ends.
    connect(&m_thread, &QThread::finished, worker, &QObject::deleteLater);
}

// Stops the event loop and waits, so nothing on the server thread touches members while they are
// destroyed.
HttpServer::~HttpServer() {
    m_thread.quit();
    m_thread.wait();
}

QString HttpServer::base() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

void HttpServer::route(const QString& target, const Route& answer) {
    QMutexLocker lock(&m_mutex);
    m_routes.insert(target, answer);
}

void HttpServer::redirect(const QString& target, const QString& location, int status) {
    Route r;
    r.status = status;
    r.headers = {{"Location", location.toUtf8()}};
    route(target, r);
}

QStringList HttpServer::log() const {
    QMutexLocker lock(&m_mutex);
    return m_log;
}

QHash<QByteArray, QByteArray> HttpServer::lastHeaders() const {
    QMutexLocker lock(&m_mutex);
    return m_lastHeaders;
}

void HttpServer::clearLog() {
    QMutexLocker lock(&m_mutex);
    m_log.clear();
}

void HttpServer::serve(QTcpSocket* socket) {
    auto request = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
        // Once the buffer holds a blank line this connection has been answered; later bytes are
        // ignored.
        if (request->endsWith("\r\n\r\n") || request->contains("\r\n\r\n"))
            return; // answered already (one request per connection)
        request->append(socket->readAll());
        const qsizetype end = request->indexOf("\r\n\r\n");
        if (end < 0)
            return;
        // Lines keep their trailing \r, which trimmed() drops; for "GET /a?x=1 HTTP/1.1" the
        // target is "/a?x=1".
        const QList<QByteArray> lines = request->left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        const QString target = QString::fromLatin1(first.value(1));
        QHash<QByteArray, QByteArray> headers;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                headers.insert(lines[i].left(colon).trimmed().toLower(),
                               lines[i].mid(colon + 1).trimmed());
        }
        {
            QMutexLocker lock(&m_mutex);
            // Logged before answering, so unrouted and never-answering targets are listed too.
            m_log << target;
            m_lastHeaders = headers;
        }
        answer(socket, target);
    });
}

void HttpServer::answer(QTcpSocket* socket, const QString& target) {
    Route r;
    {
        QMutexLocker lock(&m_mutex);
        const auto found = m_routes.constFind(target);
        if (found == m_routes.constEnd()) {
            r.status = 404;
            r.body = "<html><head><title>404</title></head><body>Not found</body></html>";
        } else {
            // The route is copied under the lock, so a route() call during a delayed answer does
            // not change it.
            r = *found;
        }
    }
    if (r.never)
        return;
    // A delayed send checks this guard and does nothing if the client has gone and the socket was
    // deleted.
    QPointer<QTcpSocket> to(socket);
    const auto send = [to, r] {
        if (!to)
            return;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(r.status) + " Status\r\n";
        bool typed = false;
        for (const auto& [name, value] : r.headers) {
            head += name + ": " + value + "\r\n";
            typed = typed || name.compare("Content-Type", Qt::CaseInsensitive) == 0;
        }
        if (!typed)
            head += "Content-Type: text/html\r\n";
        // Content-Length is the whole body even when it is trickled out.
        head += "Content-Length: " + QByteArray::number(r.body.size()) +
                "\r\nConnection: close\r\n\r\n";
        to->write(head);
        if (r.trickleMs <= 0) {
            to->write(r.body);
            to->disconnectFromHost();
            return;
        }
        // Piece by piece, each after a pause.
        auto offset = std::make_shared<qsizetype>(0);
        auto* timer = new QTimer(to);
        QObject::connect(timer, &QTimer::timeout, to, [to, r, offset, timer] {
            // With a 150-byte body and pieceBytes 64, ticks write 64, 64 and 22 bytes; offset
            // reaches 192 on the third tick and the connection closes.
            to->write(r.body.mid(*offset, r.pieceBytes));
            *offset += r.pieceBytes;
            if (*offset >= r.body.size()) {
                timer->stop();
                to->disconnectFromHost();
            }
        });
        timer->start(r.trickleMs);
    };
    if (r.delayMs > 0)
        QTimer::singleShot(r.delayMs, socket, send);
    else
        send();
}
