/*
 * Builds and sends one plain-text mail over SMTP through libcurl. `address` turns the account's
 * server text into an smtp or smtps URL and decides whether TLS is required. `envelope` checks the
 * sender, the single recipient and the subject. `compose` builds the headers and a
 * quoted-printable body. `send` runs these steps in that order and stops at the first refusal
 * before any network call. `message` shares `envelope` and `compose` but does not look at the
 * server.
 */
#include "core/MailSender.h"

#include "core/CurlUpload.h"
#include "core/TextUtils.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

namespace {
// Callers detect a refusal by the empty `url`.
MailSender::Address refused(const QString& why) {
    MailSender::Address a;
    a.refusal = why;
    return a;
}

struct Envelope {
    QStringList to;
    QString refusal;
};

// Checks run in order and the first refusal returns early. A multi-line subject sets a refusal
// after `to` is filled, so callers test `refusal` first.
Envelope envelope(const MailAccount& account, const Mail& mail) {
    Envelope e;
    const QString from = account.from.trimmed();
    if (!MailSender::isPlainAddress(from)) {
        e.refusal = QStringLiteral("Adresse d'expéditeur incorrecte : « %1 »")
                        .arg(TextUtils::controlsToBlanks(account.from));
        return e;
    }
    // One recipient: "a@x.fr, b@y.fr" would send a reminder to someone nobody chose.
    const QString address = mail.to.trimmed();
    if (address.isEmpty()) {
        e.refusal = QStringLiteral("Aucun destinataire n'est indiqué.");
        return e;
    }
    if (!MailSender::isPlainAddress(address)) {
        e.refusal = QStringLiteral("Adresse de destinataire incorrecte : « %1 »")
                        .arg(TextUtils::controlsToBlanks(address));
        return e;
    }
    e.to << address;
    // A CR or LF would let the subject start new header lines.
    if (mail.subject.contains(QLatin1Char('\r')) || mail.subject.contains(QLatin1Char('\n')))
        e.refusal = QStringLiteral("L'objet du courriel ne peut pas tenir sur plusieurs lignes.");
    return e;
}

// "Subject: " and the text as it is when plain ASCII; otherwise RFC 2047 encoded words of whole
// UTF-8 characters, each short enough for a line of its own.
QByteArray subjectHeader(const QString& subject) {
    const QByteArray utf8 = subject.toUtf8();
    // The text is sent as is only when it is under 900 bytes, printable ASCII, and free of "=?",
    // which readers would take as the start of an encoded word.
    bool plain = utf8.size() < 900 && !utf8.contains("=?");
    for (const char c : utf8)
        plain = plain && c >= 0x20 && c < 0x7f;
    if (plain)
        return (utf8.isEmpty() ? "Subject:" : "Subject: " + utf8) + "\r\n";
    QByteArray header = "Subject:";
    qsizetype start = 0;
    while (start < utf8.size()) {
        // 42 bytes encode to 56 base64 characters. With "=?UTF-8?B?", "?=" and the leading blank,
        // each word takes 69 characters.
        qsizetype end = qMin(start + 42, utf8.size());
        // The end steps back over UTF-8 continuation bytes (10xxxxxx). If byte 42 is the second
        // byte of "é", the chunk ends at 41.
        while (end < utf8.size() && (uchar(utf8[end]) & 0xC0) == 0x80)
            --end; // not inside a character
        // Each word after the first goes on a folded line that starts with a blank.
        header += (start ? "\r\n " : " ") + QByteArray("=?UTF-8?B?") +
                  utf8.mid(start, end - start).toBase64() + "?=";
        start = end;
    }
    return header + "\r\n";
}

// Addresses joined by ", ", the line folded before it grows past 78 characters.
QByteArray toHeader(const QStringList& to) {
    QByteArray header = "To: ";
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < to.size(); ++i) {
        const QByteArray address = to[i].toLatin1();
        if (i > 0) {
            header += ',';
            // The current line length, plus a blank and the next address, is compared with 78. A
            // single address never adds a comma or a fold.
            if (header.size() - lineStart + 1 + address.size() > 78) {
                header += "\r\n";
                lineStart = header.size();
            }
            header += ' ';
        }
        header += address;
    }
    return header + "\r\n";
}

// Quoted-printable keeps every line short and the bytes 7-bit, whatever the server accepts.
// Line ends become CR LF; the text ends with one.
QByteArray quotedPrintable(const QString& body) {
    QByteArray text = body.toUtf8();
    // All line ends become LF for splitting. One trailing line end is dropped so that the loop's
    // CR LF ends the text exactly once.
    text.replace("\r\n", "\n").replace('\r', '\n');
    if (text.endsWith('\n'))
        text.chop(1);
    QByteArray out;
    for (const QByteArray& line : text.split('\n')) {
        qsizetype column = 0;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const uchar c = uchar(line[i]);
            const bool blank = c == ' ' || c == '\t';
            QByteArray piece;
            // A blank at the end of a line would be dropped on the way.
            if ((c >= 33 && c <= 126 && c != '=') || (blank && i + 1 < line.size()))
                piece = QByteArray(1, char(c));
            else
                piece = '=' + QByteArray(1, char(c)).toHex().toUpper();
            // A soft break "=" is placed before a piece would pass column 75, so no line exceeds
            // 76 characters, and a "=XX" group is never split.
            if (column + piece.size() > 75) {
                out += "=\r\n";
                column = 0;
            }
            out += piece;
            column += piece.size();
        }
        out += "\r\n";
    }
    return out;
}

QByteArray compose(const MailAccount& account, const Mail& mail, const QDateTime& date,
                   const QStringList& to) {
    const QByteArray from = account.from.trimmed().toLatin1();
    const QByteArray dateText = date.toString(Qt::RFC2822Date).toLatin1();
    const QByteArray body = quotedPrintable(mail.body);
    // The same mail sent again in the same second is the same message.
    const QByteArray id =
        QCryptographicHash::hash(dateText + '\n' + from + '\n' + to.join(',').toLatin1() + '\n' +
                                     mail.subject.toUtf8() + '\n' + body,
                                 QCryptographicHash::Sha1)
            .toHex()
            .left(32);
    return "Date: " + dateText + "\r\nFrom: " + from + "\r\n" + toHeader(to) +
           subjectHeader(mail.subject) + "Message-ID: <" + id + '@' +
           from.mid(from.indexOf('@') + 1) +
           ">\r\n"
           "MIME-Version: 1.0\r\n"
           "Content-Type: text/plain; charset=UTF-8\r\n"
           "Content-Transfer-Encoding: quoted-printable\r\n"
           "\r\n" +
           body;
}
// "localhost", 127.x.x.x or ::1, as QUrl leaves a host.
bool isLoopback(const QString& host) {
    // Matches 127 followed by three dotted values from 0 to 255.
    static const QRegularExpression v4(
        QStringLiteral("^127(\\.(25[0-5]|2[0-4][0-9]|1?[0-9]?[0-9])){3}$"));
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
           host == QLatin1String("::1") || v4.match(host).hasMatch();
}

// A host as shown in a message: never what a login before "@" may hold.
QString shown(const QString& host) {
    // Without an "@", `lastIndexOf` gives -1 and the whole host is kept.
    return host.mid(host.lastIndexOf(QLatin1Char('@')) + 1);
}
} // namespace

bool MailSender::isPlainAddress(const QString& address) {
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    // Exactly one "@", neither first nor last.
    if (at <= 0 || at == address.size() - 1 || address.count(QLatin1Char('@')) != 1)
        return false;
    for (const QChar c : address) {
        const char16_t u = c.unicode();
        // Rejects blanks and control characters, non-ASCII, angle brackets, list separators and
        // quotes.
        if (u <= 0x20 || u >= 0x7f || u == '<' || u == '>' || u == ',' || u == ';' || u == '"')
            return false;
    }
    return true;
}

MailSender::Address MailSender::address(const MailAccount& account) {
    QString host = account.server.trimmed();
    if (host.isEmpty())
        return refused(QStringLiteral("Aucun serveur de courriel (SMTP) n'est indiqué."));
    QString scheme;
    const qsizetype mark = host.indexOf(QLatin1String("://"));
    // An explicit scheme must be smtp or smtps. Anything else is refused, naming only the host
    // part after any "@".
    if (mark >= 0) {
        scheme = host.left(mark).toLower();
        if (scheme != QLatin1String("smtp") && scheme != QLatin1String("smtps"))
            return refused(
                QStringLiteral(
                    "Adresse de serveur de courriel refusée (smtp ou smtps seulement) : %1")
                    .arg(shown(host)));
        host = host.mid(mark + 3);
        if (host.endsWith(QLatin1Char('/')))
            host.chop(1);
    }
    const QUrl url(QStringLiteral("smtp://") + host, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() ||
        !url.path().isEmpty() || url.hasQuery() || url.hasFragment() || url.port() == 0)
        return refused(
            QStringLiteral("Adresse de serveur de courriel incorrecte : %1").arg(shown(host)));

    Address a;
    int port = url.port();
    if (scheme == QLatin1String("smtps"))
        port = port < 0 ? 465 : port;
    else if (scheme == QLatin1String("smtp"))
        port = port < 0 ? 25 : port;
    else if (port < 0)
        port = 587;
    else if (port == 465)
        scheme = QStringLiteral("smtps");
    if (scheme.isEmpty())
        scheme = QStringLiteral("smtp");
    // The password never goes in clear: a server without STARTTLS is left before the login.
    // A relay on this machine (tests, a local MTA) has no wire to protect.
    a.tlsRequired = scheme == QLatin1String("smtps") || !isLoopback(url.host());
    QUrl server;
    server.setScheme(scheme);
    server.setHost(url.host());
    server.setPort(port);
    // The URL is rebuilt from scheme, host and port only, so nothing else from the typed text
    // reaches libcurl.
    a.url = server.toEncoded();
    return a;
}

QByteArray MailSender::message(const MailAccount& account, const Mail& mail,
                               const QDateTime& date) {
    const Envelope e = envelope(account, mail);
    // Unlike `send`, this neither checks the server nor replaces an invalid date.
    if (!e.refusal.isEmpty())
        return {};
    return compose(account, mail, date, e.to);
}

Outcome MailSender::send(const MailAccount& account, const Mail& mail, const QDateTime& date) {
    const Address to = address(account);
    if (to.url.isEmpty())
        return Outcome::failure(to.refusal);
    const Envelope e = envelope(account, mail);
    if (!e.refusal.isEmpty())
        return Outcome::failure(e.refusal);
    const QByteArray text =
        compose(account, mail, date.isValid() ? date : QDateTime::currentDateTimeUtc(), e.to);
    const QString failed = QStringLiteral("Le courriel pour %1 n'a pas pu être envoyé par le "
                                          "serveur %2.")
                               .arg(e.to.join(QStringLiteral(", ")), account.server.trimmed());

    CurlUpload::initialise();
    CURL* curl = curl_easy_init();
    if (!curl)
        return Outcome::failure(failed, QStringLiteral("La bibliothèque réseau ne répond pas."));
    // The handle is restricted to smtp and smtps. If the library rejects that option, the handle
    // is freed and nothing is sent.
    if (curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps") != CURLE_OK) {
        curl_easy_cleanup(curl);
        return Outcome::failure(
            failed, QStringLiteral("La bibliothèque réseau ne sait pas se limiter à smtp."));
    }
    const QByteArray login = account.login.toUtf8();
    const QByteArray password = account.password.toUtf8();
    const QByteArray from = '<' + account.from.trimmed().toLatin1() + '>';
    curl_slist* recipients = nullptr;
    for (const QString& address : e.to)
        recipients = curl_slist_append(recipients, ('<' + address.toLatin1() + '>').constData());
    curl_easy_setopt(curl, CURLOPT_URL, to.url.constData());
    // `CURLUSESSL_ALL` fails the transfer unless TLS is set up. `CURLUSESSL_TRY` is used only for
    // a loopback relay.
    curl_easy_setopt(curl, CURLOPT_USE_SSL, long(to.tlsRequired ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    // With an empty login, no credentials are set.
    if (!login.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, login.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
    const Outcome sent = CurlUpload::send(curl, text, account.connectSeconds, account.totalSeconds,
                                          failed, account.password);
    // The recipient list is freed only after the transfer, since libcurl reads it during the send.
    curl_slist_free_all(recipients);
    return sent;
}
