#pragma once

#include "core/Outcome.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The school's mail account. `server` is "host" (submission port 587, STARTTLS required),
// "host:465" or "smtps://host[:port]" (TLS from the start), "host:port" or
// "smtp://host[:port]" (STARTTLS used when the server offers it; port 25 by default).
struct MailAccount {
    QString server;
    QString login; // empty: no login
    QString password;
    QString from;
    int connectSeconds = 10;
    int totalSeconds = 60;
};

// `to` holds one address, or several separated by "," or ";".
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
        bool tlsRequired = false; // STARTTLS on smtp://; always true for smtps://
        QString refusal;          // French
    };
    static Address address(const MailAccount& account);

    // Sends `mail`, dated `date` (now when invalid). Nothing is sent when an address or the
    // subject is refused. A failure names the recipient and the server, with the library's own
    // words as detail; the password never appears in it.
    static Outcome send(const MailAccount& account, const Mail& mail,
                        const QDateTime& date = QDateTime());

    // The message as it goes after DATA: headers, a blank line, the body in quoted-printable
    // UTF-8, CR LF line ends. Empty when refused (see send).
    static QByteArray message(const MailAccount& account, const Mail& mail, const QDateTime& date);
};
