#include "core/FtpUpload.h"
#include "support/FtpServer.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {
const QString User = FtpServer::User;
const QString Password = FtpServer::Password;

quint16 closedPort() {
    return FtpServer::closedPort();
}

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}
} // namespace

class TestFtpUpload : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void address_data();
    void address();
    void refusedTargetNeverConnects_data();
    void refusedTargetNeverConnects();
    void uploads_data();
    void uploads();
    void wrongPasswordKeptOutOfTheMessage();
    void ftpsNeverFallsBackToPlain();
    void closedPortFailsQuickly();

private:
    FtpTarget target(const QString& remoteName) const {
        FtpTarget t;
        t.host = m_server->host();
        t.user = User;
        t.password = Password;
        t.remoteName = remoteName;
        t.connectSeconds = 3;
        t.totalSeconds = 5;
        return t;
    }

    QTemporaryDir m_home;
    std::unique_ptr<FtpServer> m_server;
};

void TestFtpUpload::initTestCase() {
    QVERIFY(m_home.isValid());
    QVERIFY(QDir(m_home.path()).mkdir(QStringLiteral("sous")));
    m_server = std::make_unique<FtpServer>(m_home.path());
}

void TestFtpUpload::cleanupTestCase() {
    m_server.reset();
}

void TestFtpUpload::address_data() {
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("url"); // empty: refused
    QTest::addColumn<bool>("tls");

    QTest::newRow("plain host: port 21")
        << "web.ecole.fr"
        << "index.html" << QByteArray("ftp://web.ecole.fr:21/index.html") << false;
    QTest::newRow("host and port")
        << " web.ecole.fr:2121 "
        << "index.html" << QByteArray("ftp://web.ecole.fr:2121/index.html") << false;
    QTest::newRow("ftp scheme") << "ftp://web.ecole.fr/"
                                << "index.html" << QByteArray("ftp://web.ecole.fr:21/index.html")
                                << false;
    QTest::newRow("ftps: same port, TLS required")
        << "FTPS://web.ecole.fr"
        << "index.html" << QByteArray("ftp://web.ecole.fr:21/index.html") << true;
    QTest::newRow("ftps with port")
        << "ftps://web.ecole.fr:2990"
        << "index.html" << QByteArray("ftp://web.ecole.fr:2990/index.html") << true;
    QTest::newRow("IPv6") << "[::1]:2121"
                          << "index.html" << QByteArray("ftp://[::1]:2121/index.html") << false;
    QTest::newRow("folders kept, each name encoded")
        << "web.ecole.fr"
        << "cdi/liste élèves#2 (CM1).html"
        << QByteArray("ftp://web.ecole.fr:21/cdi/liste%20%C3%A9l%C3%A8ves%232%20%28CM1%29.html")
        << false;
    QTest::newRow("percent sign stays a character")
        << "web.ecole.fr"
        << "100%25.html" << QByteArray("ftp://web.ecole.fr:21/100%2525.html") << false;

    QTest::newRow("http refused") << "http://ecole:Mot2Passe@web.ecole.fr"
                                  << "index.html" << QByteArray() << false;
    QTest::newRow("sftp refused") << "sftp://web.ecole.fr"
                                  << "index.html" << QByteArray() << false;
    QTest::newRow("no host") << "  "
                             << "index.html" << QByteArray() << false;
    QTest::newRow("login in the host") << "ecole:Mot2Passe@web.ecole.fr"
                                       << "index.html" << QByteArray() << false;
    QTest::newRow("folder in the host") << "web.ecole.fr/cdi"
                                        << "index.html" << QByteArray() << false;
    QTest::newRow("port 0") << "web.ecole.fr:0"
                            << "index.html" << QByteArray() << false;
    QTest::newRow("port too big") << "web.ecole.fr:70000"
                                  << "index.html" << QByteArray() << false;
    QTest::newRow("no name") << "web.ecole.fr"
                             << "" << QByteArray() << false;
    QTest::newRow("parent folder") << "web.ecole.fr"
                                   << "cdi/../../etc/passwd" << QByteArray() << false;
    QTest::newRow("the panel's example, from the top of the site")
        << "web.ecole.fr"
        << "/Livres_Sortis.html" << QByteArray("ftp://web.ecole.fr:21/Livres_Sortis.html") << false;
    QTest::newRow("root of the server") << "web.ecole.fr"
                                        << "//etc/index.html" << QByteArray() << false;
    QTest::newRow("folder only") << "web.ecole.fr"
                                 << "cdi/" << QByteArray() << false;
    QTest::newRow("command slipped into the name")
        << "web.ecole.fr"
        << "a.html\r\nDELE index.html" << QByteArray() << false;
    // Names no system reads as one plain name.
    for (const QString& name :
         {QStringLiteral("..\\win.html"), QStringLiteral("cdi\\index.html"),
          QStringLiteral("C:index.html"), QStringLiteral("liste?.html"), QStringLiteral("*.html"),
          QStringLiteral("a|b.html"), QStringLiteral("\"a\".html"), QStringLiteral("<a>.html"),
          QStringLiteral("a") + QChar(0) + QStringLiteral(".html"),
          QStringLiteral("a") + QChar(0x7f) + QStringLiteral(".html"),
          QStringLiteral("lmth.") + QChar(0x202e) + QStringLiteral("exe"),
          QStringLiteral("a") + QChar(0x2028) + QStringLiteral(".html")})
        QTest::newRow(("not a plain name: " + name.toUtf8().toPercentEncoding()).constData())
            << "web.ecole.fr" << name << QByteArray() << false;
}

void TestFtpUpload::address() {
    QFETCH(QString, host);
    QFETCH(QString, name);
    QFETCH(QByteArray, url);
    QFETCH(bool, tls);

    FtpTarget t;
    t.host = host;
    t.remoteName = name;
    const FtpUpload::Address a = FtpUpload::address(t);
    QCOMPARE(a.url, url);
    QCOMPARE(a.tls, tls);
    QCOMPARE(a.refusal.isEmpty(), !url.isEmpty());
    QVERIFY(!a.refusal.contains(QStringLiteral("Mot2Passe")));
}

void TestFtpUpload::refusedTargetNeverConnects_data() {
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("name");

    QTest::newRow("http") << "http://"
                          << "index.html";
    QTest::newRow("parent folder") << ""
                                   << "../index.html";
    QTest::newRow("parent folder, Windows way") << ""
                                                << "..\\index.html";
}

void TestFtpUpload::refusedTargetNeverConnects() {
    QFETCH(QString, scheme);
    QFETCH(QString, name);

    QTcpServer listener;
    QVERIFY(listener.listen(QHostAddress::LocalHost, 0));
    FtpTarget t;
    t.host = scheme + QStringLiteral("127.0.0.1:%1").arg(listener.serverPort());
    t.user = User;
    t.password = Password;
    t.remoteName = name;
    t.totalSeconds = 2;
    const Outcome outcome = FtpUpload::put(t, "<html></html>");
    QVERIFY(!outcome);
    QVERIFY(!outcome.message().isEmpty());
    QVERIFY(!outcome.text().contains(Password));
    QVERIFY(!listener.waitForNewConnection(200));
}

void TestFtpUpload::uploads_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("stored"); // below the home folder
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("bytes");

    QByteArray binary;
    for (int i = 0; i < 3 * 256; ++i)
        binary += char(i % 256); // CR, LF and NUL among them: only a binary transfer keeps them
    binary += "\r\n\n\r";

    QTest::newRow("page") << "index.html"
                          << "index.html" << QByteArray()
                          << QByteArray("<html><body>Le CDI</body></html>\r\n");
    QTest::newRow("existing subfolder, spaces and accents")
        << "sous/liste élèves #1.html"
        << "sous/liste élèves #1.html" << QByteArray() << QByteArray("<p>\xc3\xa9l\xc3\xa8ves</p>");
    QTest::newRow("binary bytes untouched") << "logo.png"
                                            << "logo.png" << QByteArray() << binary;
    QTest::newRow("a longer file replaced, not appended to")
        << "catalogue.html"
        << "catalogue.html" << QByteArray(5000, 'x') << QByteArray("court");
    QTest::newRow("empty file") << "vide.html"
                                << "vide.html" << QByteArray("old") << QByteArray();
}

void TestFtpUpload::uploads() {
    if (!m_server->port())
        QSKIP(qPrintable(m_server->why));
    QFETCH(QString, name);
    QFETCH(QString, stored);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, bytes);

    const QString path = m_home.filePath(stored);
    if (!before.isEmpty()) {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(before);
    }
    const Outcome outcome = FtpUpload::put(target(name), bytes);
    QVERIFY2(outcome, qPrintable(outcome.text()));
    QCOMPARE(contents(path), bytes);
}

void TestFtpUpload::wrongPasswordKeptOutOfTheMessage() {
    if (!m_server->port())
        QSKIP(qPrintable(m_server->why));
    FtpTarget t = target(QStringLiteral("refus.html"));
    t.password = QStringLiteral("Faux-Mot2Passe");
    const Outcome outcome = FtpUpload::put(t, "<html></html>");
    QVERIFY(!outcome);
    QVERIFY2(outcome.message().contains(m_server->host()), qPrintable(outcome.text()));
    QVERIFY(!outcome.detail().isEmpty());
    QVERIFY(!outcome.text().contains(t.password));
    QVERIFY(!QFile::exists(m_home.filePath(QStringLiteral("refus.html"))));
}

void TestFtpUpload::ftpsNeverFallsBackToPlain() {
    if (!m_server->port())
        QSKIP(qPrintable(m_server->why));
    // This server knows no TLS: the file must not go in clear instead.
    FtpTarget t = target(QStringLiteral("secret.html"));
    t.host = "ftps://" + m_server->host();
    const Outcome outcome = FtpUpload::put(t, "<html></html>");
    QVERIFY(!outcome);
    QVERIFY(!outcome.text().contains(Password));
    QVERIFY(!QFile::exists(m_home.filePath(QStringLiteral("secret.html"))));
}

void TestFtpUpload::closedPortFailsQuickly() {
    FtpTarget t;
    t.host = QStringLiteral("127.0.0.1:%1").arg(closedPort());
    t.user = User;
    t.password = Password;
    t.remoteName = QStringLiteral("index.html");
    QElapsedTimer clock;
    clock.start();
    const Outcome outcome = FtpUpload::put(t, "<html></html>");
    QVERIFY(!outcome);
    QVERIFY(clock.elapsed() < 3000);
    QVERIFY2(outcome.message().contains(t.host), qPrintable(outcome.text()));
    QVERIFY(!outcome.detail().isEmpty());
}

PRETALIS_TEST(TestFtpUpload)
#include "tst_FtpUpload.moc"
