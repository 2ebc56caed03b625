#pragma once

#include "core/Outcome.h"

#include <QByteArray>
#include <QString>

// Where a page of the school's web site goes. `host` is "host", "host:port" (21 by default),
// "ftp://host[:port]", or "ftps://host[:port]" for TLS asked for on the same port (required,
// never dropped). `remoteName` is a path below the login folder ("dir/page.html").
struct FtpTarget {
    QString host;
    QString user; // empty: anonymous
    QString password;
    QString remoteName;
    int connectSeconds = 10;
    int totalSeconds = 60;
};

// One file sent by FTP, synchronously: call it off the window's thread. Passive mode, binary,
// an existing file replaced; credentials go in the login, never in the address.
class FtpUpload {
public:
    // What `target` comes down to, or why it cannot be used (then `url` is empty).
    struct Address {
        QByteArray url;   // ftp://host:port/path, the path percent-encoded
        bool tls = false; // AUTH TLS before the login, the transfer refused without it
        QString refusal;  // French
    };
    static Address address(const FtpTarget& target);

    // Stores `bytes` under the target's name. A failure names the host, with the library's
    // own words as detail; the password never appears in it.
    static Outcome put(const FtpTarget& target, const QByteArray& bytes);
};
