#include "core/MailSender.h"
#include "support/SmtpServer.h"
#include "support/TestRegistry.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimeZone>
#include <QtTest>
#include <memory>

namespace {
const QString Password = QStringLiteral("Mot2Passe-secret");

MailAccount account(const QString& server, const QString& login = QString()) {
    MailAccount a;
    a.server = server;
    a.login = login;
    a.password = Password;
    a.from = QStringLiteral("cdi@ecole.fr");
    a.connectSeconds = 3;
    a.totalSeconds = 5;
    return a;
}

// The headers, unfolded, by lower-case name; and the body after the blank line.
QHash<QByteArray, QByteArray> headers(const QByteArray& message) {
    QHash<QByteArray, QByteArray> found;
    const QByteArray head = message.left(message.indexOf("\r\n\r\n")).replace("\r\n ", " ");
    for (const QByteArray& line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        found.insert(line.left(colon).toLower(), line.mid(colon + 1).trimmed());
    }
    return found;
}

QByteArray body(const QByteArray& message) {
    return message.mid(message.indexOf("\r\n\r\n") + 4);
}

// Encoded words back to text, each on its own (a character cut in two between words shows);
// blanks between two of them do not count.
QString decodedHeader(QByteArray value) {
    static const QRegularExpression word(QStringLiteral(R"(=\?UTF-8\?B\?([A-Za-z0-9+/=]*)\?=)"));
    value.replace("?= =?", "?==?");
    QString out;
    qsizetype from = 0;
    auto match = word.globalMatch(QString::fromLatin1(value));
    while (match.hasNext()) {
        const auto m = match.next();
        out += QString::fromLatin1(value.mid(from, m.capturedStart() - from));
        out += QString::fromUtf8(QByteArray::fromBase64(m.captured(1).toLatin1()));
        from = m.capturedEnd();
    }
    return out + QString::fromLatin1(value.mid(from));
}

QByteArray decodedQuotedPrintable(QByteArray text) {
    text.replace("=\r\n", "");
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '=') {
            out += QByteArray::fromHex(text.mid(i + 1, 2));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Every line ends with CR LF, holds at most `length` bytes before it, only 7-bit bytes, and no
// blank at its end (the way may drop it).
bool shortAsciiLines(const QByteArray& text, qsizetype length) {
    if (!text.endsWith("\r\n"))
        return false;
    for (qsizetype start = 0, end; start < text.size(); start = end + 2) {
        end = text.indexOf("\r\n", start);
        const QByteArray line = text.mid(start, end - start);
        if (line.size() > length || line.contains('\r') || line.contains('\n') ||
            line.endsWith(' ') || line.endsWith('\t'))
            return false;
        for (const char c : line)
            if (uchar(c) > 0x7e)
                return false;
    }
    return true;
}

const QDateTime Date(QDate(2024, 3, 5), QTime(8, 7, 9), Qt::UTC);
} // namespace

class TestMailSender : public QObject {
    Q_OBJECT
private slots:
    void address_data();
    void address();
    void messageHeaders();
    void subjects_data();
    void subjects();
    void bodies_data();
    void bodies();
    void delivered();
    void login_data();
    void login();
    void refusedRecipientReported();
    void refusedNeverConnects_data();
    void refusedNeverConnects();
    void smtpsNeverFallsBackToPlain();
    void startTlsRequiredAwayFromTheLoopback();
};

void TestMailSender::address_data() {
    QTest::addColumn<QString>("server");
    QTest::addColumn<QByteArray>("url"); // empty: refused
    QTest::addColumn<bool>("tlsRequired");

    QTest::newRow("host: submission, STARTTLS required")
        << "smtp.ecole.fr" << QByteArray("smtp://smtp.ecole.fr:587") << true;
    QTest::newRow("port 587 as well")
        << " smtp.ecole.fr:587 " << QByteArray("smtp://smtp.ecole.fr:587") << true;
    QTest::newRow("port 465: TLS from the start")
        << "smtp.ecole.fr:465" << QByteArray("smtps://smtp.ecole.fr:465") << true;
    QTest::newRow("other port: STARTTLS required too")
        << "smtp.ecole.fr:2525" << QByteArray("smtp://smtp.ecole.fr:2525") << true;
    QTest::newRow("smtp scheme: port 25, STARTTLS required")
        << "smtp://smtp.ecole.fr" << QByteArray("smtp://smtp.ecole.fr:25") << true;
    QTest::newRow("loopback relay: TLS when offered")
        << "127.0.0.1:2525" << QByteArray("smtp://127.0.0.1:2525") << false;
    QTest::newRow("loopback relay by name")
        << "smtp://LocalHost" << QByteArray("smtp://localhost:25") << false;
    QTest::newRow("IPv6 loopback relay") << "[::1]:25" << QByteArray("smtp://[::1]:25") << false;
    QTest::newRow("loopback smtps keeps TLS")
        << "smtps://127.0.0.1:2465" << QByteArray("smtps://127.0.0.1:2465") << true;
    QTest::newRow("a name that starts like the loopback")
        << "127.0.0.1.ecole.fr:25" << QByteArray("smtp://127.0.0.1.ecole.fr:25") << true;
    QTest::newRow("smtps scheme") << "SMTPS://smtp.ecole.fr/"
                                  << QByteArray("smtps://smtp.ecole.fr:465") << true;
    QTest::newRow("smtps scheme and port")
        << "smtps://smtp.ecole.fr:2465" << QByteArray("smtps://smtp.ecole.fr:2465") << true;

    QTest::newRow("http refused") << "http://cdi:Mot2Passe@smtp.ecole.fr" << QByteArray() << false;
    QTest::newRow("no server") << "" << QByteArray() << false;
    QTest::newRow("login in the server") << "cdi:Mot2Passe@smtp.ecole.fr" << QByteArray() << false;
    QTest::newRow("path in the server") << "smtp.ecole.fr/x" << QByteArray() << false;
    QTest::newRow("port 0") << "smtp.ecole.fr:0" << QByteArray() << false;
}

void TestMailSender::address() {
    QFETCH(QString, server);
    QFETCH(QByteArray, url);
    QFETCH(bool, tlsRequired);

    const MailSender::Address a = MailSender::address(account(server));
    QCOMPARE(a.url, url);
    QCOMPARE(a.tlsRequired, tlsRequired);
    QCOMPARE(a.refusal.isEmpty(), !url.isEmpty());
    QVERIFY(!a.refusal.contains(QStringLiteral("Mot2Passe")));
}

void TestMailSender::messageHeaders() {
    Mail mail;
    mail.to = QStringLiteral(" eleve@ecole.fr ");
    mail.subject = QStringLiteral("Retard de prêt");
    mail.body = QStringLiteral("Bonjour,\nLe livre est à rendre.\n");
    QByteArray message = MailSender::message(account(QStringLiteral("x")), mail, Date);

    // Derived from the rest, so the same for the same mail; checked apart.
    static const QRegularExpression id(QStringLiteral("Message-ID: <[0-9a-f]{32}@ecole\\.fr>\r\n"));
    const auto found = id.match(QString::fromLatin1(message));
    QVERIFY2(found.hasMatch(), message.constData());
    message.remove(found.capturedStart(), found.capturedLength());
    QCOMPARE(message, QByteArray("Date: 05 Mar 2024 08:07:09 +0000\r\n"
                                 "From: cdi@ecole.fr\r\n"
                                 "To: eleve@ecole.fr\r\n"
                                 "Subject: =?UTF-8?B?UmV0YXJkIGRlIHByw6p0?=\r\n"
                                 "MIME-Version: 1.0\r\n"
                                 "Content-Type: text/plain; charset=UTF-8\r\n"
                                 "Content-Transfer-Encoding: quoted-printable\r\n"
                                 "\r\n"
                                 "Bonjour,\r\n"
                                 "Le livre est =C3=A0 rendre.\r\n"));

    // The date keeps its own offset.
    const QDateTime paris(QDate(2024, 7, 14), QTime(10, 0), QTimeZone(7200));
    QCOMPARE(headers(MailSender::message(account(QStringLiteral("x")), mail, paris))["date"],
             QByteArray("14 Jul 2024 10:00:00 +0200"));
}

void TestMailSender::subjects_data() {
    QTest::addColumn<QString>("subject");
    QTest::addColumn<bool>("encoded");

    QTest::newRow("plain ASCII kept") << "Livres en retard" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("accents") << "Réservation : « Le Petit Prince »" << true;
    // Pieces of 42 bytes would cut the 21st "é" in two.
    QTest::newRow("long, split between characters") << "x" + QString(60, QChar(0xe9)) << true;
    QTest::newRow("four-byte characters")
        << QString::fromUtf8("\xf0\x9f\x93\x9a livres ").repeated(9) << true;
    QTest::newRow("looks like an encoded word") << "=?UTF-8?B?QQ==?=" << true;
    QTest::newRow("tab") << "a\tb" << true;
}

void TestMailSender::subjects() {
    QFETCH(QString, subject);
    QFETCH(bool, encoded);

    Mail mail{QStringLiteral("eleve@ecole.fr"), subject, QStringLiteral("x")};
    const QByteArray message = MailSender::message(account(QStringLiteral("x")), mail, Date);
    QVERIFY(shortAsciiLines(message.left(message.indexOf("\r\n\r\n") + 2), 78));
    const QByteArray value = headers(message)["subject"];
    QCOMPARE(value.startsWith("=?UTF-8?B?"), encoded);
    QCOMPARE(decodedHeader(value), subject);
}

void TestMailSender::bodies_data() {
    QTest::addColumn<QString>("body");
    QTest::addColumn<QByteArray>("expected"); // decoded, as UTF-8

    QTest::newRow("LF, CR LF and CR all become CR LF")
        << "a\nb\r\nc\rd" << QByteArray("a\r\nb\r\nc\r\nd\r\n");
    QTest::newRow("accents") << "À bientôt\n" << QByteArray("\xc3\x80 bient\xc3\xb4t\r\n");
    QTest::newRow("equals sign") << "a=b =3D" << QByteArray("a=b =3D\r\n");
    QTest::newRow("blanks at line ends kept") << "a \nb\t\n \n" << QByteArray("a \r\nb\t\r\n \r\n");
    QTest::newRow("long line, long accented line")
        << QString(300, 'x') + '\n' + QString(100, QChar(0xe9))
        << QByteArray(300, 'x') + "\r\n" + QString(100, QChar(0xe9)).toUtf8() + "\r\n";
    QTest::newRow("empty lines kept") << "a\n\n\nb" << QByteArray("a\r\n\r\n\r\nb\r\n");
    QTest::newRow("empty") << "" << QByteArray("\r\n");
}

void TestMailSender::bodies() {
    QFETCH(QString, body);
    QFETCH(QByteArray, expected);

    Mail mail{QStringLiteral("eleve@ecole.fr"), QStringLiteral("x"), body};
    const QByteArray encoded =
        ::body(MailSender::message(account(QStringLiteral("x")), mail, Date));
    QVERIFY2(shortAsciiLines(encoded, 76), encoded.constData());
    QCOMPARE(decodedQuotedPrintable(encoded), expected);
}

void TestMailSender::delivered() {
    SmtpServer server;
    Mail mail;
    mail.to = QStringLiteral("eleve@ecole.fr");
    mail.subject = QStringLiteral("Retard : « Le Petit Prince » 📚");
    // Lines of dots would end the message early if nobody doubled them.
    mail.body = QStringLiteral("Bonjour Zoé,\n.\n..\n.fin\nMerci !");
    const Outcome outcome = MailSender::send(account(server.host()), mail);
    QVERIFY2(outcome, qPrintable(outcome.text()));

    const QList<SmtpServer::Received> received = server.received();
    QCOMPARE(received.size(), 1);
    QCOMPARE(received[0].from, QByteArray("<cdi@ecole.fr>"));
    QCOMPARE(received[0].to, QByteArrayList({"<eleve@ecole.fr>"}));
    QVERIFY(received[0].auth.isEmpty());
    const auto found = headers(received[0].data);
    QCOMPARE(found["to"], QByteArray("eleve@ecole.fr"));
    QCOMPARE(decodedHeader(found["subject"]), mail.subject);
    // Sent now, in UTC.
    const QDateTime date =
        QDateTime::fromString(QString::fromLatin1(found["date"]), Qt::RFC2822Date);
    QVERIFY(qAbs(date.secsTo(QDateTime::currentDateTimeUtc())) < 60);
    QCOMPARE(QString::fromUtf8(decodedQuotedPrintable(body(received[0].data))),
             QStringLiteral("Bonjour Zoé,\r\n.\r\n..\r\n.fin\r\nMerci !\r\n"));
}

void TestMailSender::login_data() {
    QTest::addColumn<QString>("login");
    QTest::addColumn<QByteArray>("auth");

    QTest::newRow("login given") << "cdi" << QByteArray("\0cdi\0", 5) + Password.toUtf8();
    QTest::newRow("no login") << "" << QByteArray();
}

void TestMailSender::login() {
    QFETCH(QString, login);
    QFETCH(QByteArray, auth);

    SmtpServer server(true);
    Mail mail{QStringLiteral("eleve@ecole.fr"), QStringLiteral("x"), QStringLiteral("x")};
    const Outcome outcome = MailSender::send(account(server.host(), login), mail);
    QVERIFY2(outcome, qPrintable(outcome.text()));
    QCOMPARE(server.received().size(), 1);
    QCOMPARE(server.received()[0].auth, auth);
}

void TestMailSender::refusedRecipientReported() {
    SmtpServer server(true, "inconnu");
    Mail mail{QStringLiteral("inconnu@ecole.fr"), QStringLiteral("x"), QStringLiteral("x")};
    const Outcome outcome =
        MailSender::send(account(server.host(), QStringLiteral("cdi")), mail, Date);
    QVERIFY(!outcome);
    QVERIFY2(outcome.message().contains(QStringLiteral("inconnu@ecole.fr")) &&
                 outcome.message().contains(server.host()),
             qPrintable(outcome.text()));
    QVERIFY2(outcome.detail().contains(QStringLiteral("550")), qPrintable(outcome.text()));
    QVERIFY(!outcome.text().contains(Password));
    QVERIFY(server.received().isEmpty());
}

void TestMailSender::refusedNeverConnects_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("subject");

    const QString from = QStringLiteral("cdi@ecole.fr");
    const QString to = QStringLiteral("eleve@ecole.fr");
    QTest::newRow("no @") << from << "eleve"
                          << "x";
    QTest::newRow("@ first") << from << "@ecole.fr"
                             << "x";
    QTest::newRow("@ last") << from << "eleve@"
                            << "x";
    QTest::newRow("two @") << from << "eleve@ecole@fr"
                           << "x";
    QTest::newRow("header slipped into an address") << from << "eleve@ecole.fr\r\nBcc: x@y.fr"
                                                    << "x";
    QTest::newRow("angle brackets") << from << "<eleve@ecole.fr>"
                                    << "x";
    QTest::newRow("space") << from << "eleve @ecole.fr"
                           << "x";
    QTest::newRow("one good, one bad") << from << "prof@ecole.fr, eleve"
                                       << "x";
    QTest::newRow("two, comma") << from << "eleve@ecole.fr, prof@ecole.fr"
                                << "x";
    QTest::newRow("two, semicolon") << from << "eleve@ecole.fr;prof@ecole.fr"
                                    << "x";
    QTest::newRow("marks before an address") << from << "@&autre@ailleurs.fr"
                                             << "x";
    QTest::newRow("no recipient") << from << " ; "
                                  << "x";
    QTest::newRow("empty recipient") << from << " "
                                     << "x";
    QTest::newRow("bad sender") << "cdi" << to << "x";
    QTest::newRow("sender with LF") << "cdi@ecole.fr\nBcc: x@y.fr" << to << "x";
    QTest::newRow("subject with CR LF") << from << to << "Retard\r\nBcc: x@y.fr";
    QTest::newRow("subject with LF") << from << to << "Retard\nBcc: x@y.fr";
}

void TestMailSender::refusedNeverConnects() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, subject);

    SmtpServer server;
    MailAccount a = account(server.host());
    a.from = from;
    const Outcome outcome = MailSender::send(a, Mail{to, subject, QStringLiteral("x")});
    QVERIFY(!outcome);
    QVERIFY(!outcome.message().isEmpty());
    QVERIFY(MailSender::message(a, Mail{to, subject, QStringLiteral("x")}, Date).isEmpty());
    QCOMPARE(server.connections(), 0);
}

void TestMailSender::smtpsNeverFallsBackToPlain() {
    // This server knows no TLS: nothing may go in clear instead.
    SmtpServer server(true);
    QElapsedTimer clock;
    clock.start();
    const Outcome outcome = MailSender::send(
        account("smtps://" + server.host(), QStringLiteral("cdi")),
        Mail{QStringLiteral("eleve@ecole.fr"), QStringLiteral("x"), QStringLiteral("x")});
    QVERIFY(!outcome);
    QVERIFY(clock.elapsed() < 4000);
    QVERIFY(!outcome.text().contains(Password));
    QVERIFY(server.received().isEmpty());
}

void TestMailSender::startTlsRequiredAwayFromTheLoopback() {
    QHostAddress own;
    for (const QHostAddress& a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
            own = a;
    if (own.isNull())
        QSKIP("this machine has no address but the loopback");
    // This server offers AUTH but no STARTTLS: on no port and with no scheme may the password go.
    for (const QString& form : {QStringLiteral("%1:%2"), QStringLiteral("smtp://%1:%2")}) {
        SmtpServer server(true, {}, own);
        const QString where = server.host();
        const Outcome outcome = MailSender::send(
            account(form.arg(where.section(':', 0, 0), where.section(':', 1)), "cdi"),
            Mail{QStringLiteral("eleve@ecole.fr"), QStringLiteral("x"), QStringLiteral("x")});
        QVERIFY(!outcome);
        QCOMPARE(server.connections(), 1);
        QVERIFY2(outcome.detail().contains(QStringLiteral("connexion chiffrée")),
                 qPrintable(outcome.text()));
        QVERIFY(!outcome.text().contains(Password));
        QVERIFY(server.received().isEmpty());
    }
}

PRETALIS_TEST(TestMailSender)
#include "tst_MailSender.moc"
