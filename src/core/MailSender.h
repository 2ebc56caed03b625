#pragma once

#include "core/Outcome.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The school's mail account. `server` is "host" (submission port 587), "host:port" or
// "smtp://host[:port]" (port 25 by default), all with STARTTLS required, or "host:465" or
// "smtps://host[:port]" (TLS from the start). Only a relay on the loopback may go without TLS.
struct MailAccount {
    QString server;
    QString login; // empty: no login
    QString password;
    QString from;
    int connectSeconds = 10;
    int totalSeconds = 60;
};

// `to` holds exactly one address: a value holding several is refused, never split.
struct Mail {
    QString to;
    QString subject;
    QString body;
};

// Plain-text mails sent by SMTP, synchronously: call it off the window's thread.
class MailSender {
public:
    // What `account.server` comes down to, or why it cannot be used (then `url` is empty).
    struct Address {
        QByteArray url;           // smtp://host:port or smtps://host:port
        bool tlsRequired = false; // false only for a relay on the loopback
        QString refusal;          // French
    };
    static Address address(const MailAccount& account);

    // One address as both the envelope and the headers take it bare: printable ASCII, one "@"
    // with something on each side, no blank, no angle bracket, no list separator.
    static bool isPlainAddress(const QString& address);

    // Sends `mail`, dated `date` (now when invalid). Nothing is sent when an address or the
    // subject is refused. A failure names the recipient and the server, with the library's own
    // words as detail; the password never appears in it.
    static Outcome send(const MailAccount& account, const Mail& mail,
                        const QDateTime& date = QDateTime());

    // The message as it goes after DATA: headers, a blank line, the body in quoted-printable
    // UTF-8, CR LF line ends. Empty when refused (see send).
    static QByteArray message(const MailAccount& account, const Mail& mail, const QDateTime& date);
};
