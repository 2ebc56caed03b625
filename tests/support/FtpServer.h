#pragma once

#include <QHostAddress>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTcpServer>
#include <memory>

// Debian's pyftpdlib on a port of its own choosing, printed once it listens. A wrong password is
// answered at once rather than after pyftpdlib's usual pause; only errors are logged, so that
// the unread pipe never fills.
inline const char* const FtpServerScript = R"(
import logging, sys
logging.basicConfig(level=logging.ERROR)
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer
authorizer = DummyAuthorizer()
authorizer.add_user(sys.argv[2], sys.argv[3], sys.argv[1], perm="elradfmw")
FTPHandler.authorizer = authorizer
FTPHandler.auth_failed_timeout = 0
server = FTPServer(("127.0.0.1", 0), FTPHandler)
print(server.address[1], flush=True)
server.serve_forever()
)";

// The FTP server serving `home` to User, or why there is none.
class FtpServer {
public:
    static inline const QString User = QStringLiteral("ecole");
    static inline const QString Password = QStringLiteral("Mot2Passe-secret");

    explicit FtpServer(const QString& home) {
        // Debian's own python first: another one on the PATH may lack the package.
        QStringList pythons{QStringLiteral("/usr/bin/python3")};
        const QString onPath = QStandardPaths::findExecutable(QStringLiteral("python3"));
        if (!onPath.isEmpty() && !pythons.contains(onPath))
            pythons << onPath;
        for (const QString& python : pythons) {
            m_process = std::make_unique<QProcess>();
            m_process->start(python, {QStringLiteral("-c"), QString::fromLatin1(FtpServerScript),
                                      home, User, Password});
            if (!m_process->waitForStarted(3000))
                continue;
            while (!m_process->canReadLine() && m_process->state() == QProcess::Running)
                if (!m_process->waitForReadyRead(5000))
                    break;
            m_port = m_process->readLine().trimmed().toUShort();
            if (m_port)
                return;
            // The last line of a traceback says what is missing.
            const QStringList said = QString::fromLocal8Bit(m_process->readAllStandardError())
                                         .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            why += python + ": " + said.value(said.size() - 1) + "; ";
            stop();
        }
        why = "no FTP server (install python3-pyftpdlib): " + why;
    }
    ~FtpServer() { stop(); }

    // A port nothing listens on.
    static quint16 closedPort() {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort();
    }

    quint16 port() const { return m_port; }
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    QString why;

private:
    void stop() {
        if (m_process && m_process->state() != QProcess::NotRunning) {
            m_process->kill();
            m_process->waitForFinished(3000);
        }
    }

    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
};
