/*
 * Creates its listener on m_thread through a queued call and waits on a semaphore until the port
 * is known. Each connection gets a Session shared by its readyRead handler, which splits incoming
 * bytes at CRLF and writes answer()'s reply for each whole line. answer() reads and changes that
 * session: in DATA mode lines become message data until a lone dot stores the mail, and after a
 * bare AUTH the next line is taken as the credentials. received() and connections() copy under
 * m_mutex, which the server thread also takes.
 */
#pragma once

#include <QByteArrayList>
#include <QHostAddress>
#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <memory>

// Just enough SMTP on 127.0.0.1, in its own thread since the sender blocks the test's: EHLO
// (no STARTTLS), AUTH PLAIN when asked to offer it, MAIL, RCPT (550 for addresses containing
// `refuse`), DATA with the dots taken back out, RSET, QUIT.
class SmtpServer {
public:
    struct Received {
        QByteArray from;
        QByteArrayList to;
        QByteArray data;
        QByteArray auth; // the decoded AUTH PLAIN answer
    };
    // `on`: another address of this machine stands for a server away from the loopback.
    explicit SmtpServer(bool offerAuth = false, const QByteArray& refuse = {},
                        const QHostAddress& on = QHostAddress(QHostAddress::LocalHost))
        : m_offerAuth(offerAuth), m_refuse(refuse), m_address(on) {
        m_thread.start();
        QSemaphore ready;
        auto* worker = new QObject;
        worker->moveToThread(&m_thread);
        QMetaObject::invokeMethod(worker, [this, worker, &ready] {
            auto* server = new QTcpServer(worker);
            server->listen(m_address, 0);
            m_port = server->serverPort();
            QObject::connect(server, &QTcpServer::newConnection, server, [this, server] {
                while (QTcpSocket* socket = server->nextPendingConnection())
                    serve(socket);
            });
            ready.release();
        });
        ready.acquire();
        QObject::connect(&m_thread, &QThread::finished, worker, &QObject::deleteLater);
    }
    ~SmtpServer() {
        m_thread.quit();
        m_thread.wait();
    }

    QString host() const { return QStringLiteral("%1:%2").arg(m_address.toString()).arg(m_port); }
    QList<Received> received() const {
        QMutexLocker lock(&m_mutex);
        return m_received;
    }
    int connections() const {
        QMutexLocker lock(&m_mutex);
        return m_connections;
    }

private:
    // Per-connection state, kept alive by the shared pointer the readyRead handler holds for as
    // long as the socket exists.
    struct Session {
        QByteArray buffer;
        bool inData = false;
        bool inAuth = false;
        Received mail;
    };

    void serve(QTcpSocket* socket) {
        {
            QMutexLocker lock(&m_mutex);
            ++m_connections;
        }
        auto session = std::make_shared<Session>();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, session] {
            session->buffer += socket->readAll();
            qsizetype end;
            // A line whose CRLF has not arrived yet stays in buffer until more bytes come.
            while ((end = session->buffer.indexOf("\r\n")) >= 0) {
                const QByteArray line = session->buffer.left(end);
                session->buffer.remove(0, end + 2);
                // Data lines get an empty answer, so nothing is written for them.
                socket->write(answer(*session, line));
            }
        });
        socket->write("220 localhost ESMTP\r\n");
    }

    // Taken by value so the leading dot of a data line can be removed in place.
    QByteArray answer(Session& s, QByteArray line) {
        if (s.inData) {
            if (line == ".") {
                s.inData = false;
                QMutexLocker lock(&m_mutex);
                m_received << s.mail;
                return "250 2.0.0 queued\r\n";
            }
            // Undoes dot-stuffing: "..x" is stored as ".x".
            if (line.startsWith('.'))
                line.remove(0, 1);
            s.mail.data += line + "\r\n";
            return {};
        }
        if (s.inAuth) {
            s.inAuth = false;
            s.mail.auth = QByteArray::fromBase64(line);
            return "235 2.7.0 ok\r\n";
        }
        // Commands are matched on their first four characters, case-insensitively, so "mail
        // FROM:<a@b>" is MAIL; STARTTLS reads as STAR and gets 502.
        const QByteArray verb = line.left(4).toUpper();
        // Everything after the first colon; without a colon indexOf gives -1 and the whole line is
        // kept. For "MAIL FROM:<a@b> SIZE=10" the sender becomes "<a@b>".
        const QByteArray argument = line.mid(line.indexOf(':') + 1).trimmed();
        if (verb == "EHLO")
            return m_offerAuth ? "250-localhost\r\n250 AUTH PLAIN\r\n" : "250 localhost\r\n";
        if (verb == "HELO" || verb == "NOOP")
            return "250 ok\r\n";
        if (verb == "AUTH") {
            const QByteArrayList words = line.split(' ');
            // "AUTH PLAIN <base64>" carries its credentials at once; a bare "AUTH PLAIN" gets 334
            // and the next line is decoded instead.
            if (words.size() > 2) {
                s.mail.auth = QByteArray::fromBase64(words[2]);
                return "235 2.7.0 ok\r\n";
            }
            s.inAuth = true;
            return "334 \r\n";
        }
        if (verb == "MAIL") {
            s.mail.from = argument.split(' ').first();
            return "250 ok\r\n";
        }
        if (verb == "RCPT") {
            // A refused recipient is not added, so if every one is refused DATA answers 554.
            if (!m_refuse.isEmpty() && argument.contains(m_refuse))
                return "550 5.1.1 no such user\r\n";
            s.mail.to << argument;
            return "250 ok\r\n";
        }
        if (verb == "DATA") {
            if (s.mail.to.isEmpty())
                return "554 no valid recipients\r\n";
            s.inData = true;
            return "354 go on\r\n";
        }
        if (verb == "RSET") {
            // Clears sender, recipients and data but keeps this connection's credentials.
            s.mail = Received{{}, {}, {}, s.mail.auth};
            return "250 ok\r\n";
        }
        if (verb == "QUIT")
            return "221 bye\r\n";
        return "502 not here\r\n";
    }

    bool m_offerAuth;
    QByteArray m_refuse;
    QHostAddress m_address;
    QThread m_thread;
    quint16 m_port = 0;
    mutable QMutex m_mutex;
    QList<Received> m_received;
    int m_connections = 0;
};
