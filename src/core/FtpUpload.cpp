#include "core/FtpUpload.h"

#include "core/CurlUpload.h"
#include "core/TextUtils.h"

#include <QUrl>

namespace {
FtpUpload::Address refused(const QString& why) {
    FtpUpload::Address a;
    a.refusal = why;
    return a;
}

// A character a plain file name may hold on any system the site may sit on: not the other
// systems' separators ("\\" would climb out as "..\\" on a Windows server), not what their
// names forbid, no control or invisible formatting character.
bool plainNameCharacter(QChar c) {
    switch (c.category()) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return false;
    default:
        return !QStringLiteral("\\:*?\"<>|").contains(c);
    }
}

// Each folder of the name encoded apart, so that "#" or "%" stay part of the name. Control
// characters would end the FTP command; ".." would leave the folder it was meant for.
QByteArray encodedPath(const QString& name) {
    QByteArrayList parts;
    for (const QString& part : name.split(QLatin1Char('/'))) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return {};
        for (const QChar c : part)
            if (!plainNameCharacter(c))
                return {};
        parts << QUrl::toPercentEncoding(part);
    }
    return parts.join('/');
}
// A host as shown in a message: never what a login before "@" may hold.
QString shown(const QString& host) {
    return host.mid(host.lastIndexOf(QLatin1Char('@')) + 1);
}
} // namespace

FtpUpload::Address FtpUpload::address(const FtpTarget& target) {
    QString host = target.host.trimmed();
    if (host.isEmpty())
        return refused(QStringLiteral("Aucun serveur FTP n'est indiqué."));
    bool tls = false;
    const qsizetype scheme = host.indexOf(QLatin1String("://"));
    if (scheme >= 0) {
        const QString name = host.left(scheme).toLower();
        if (name == QLatin1String("ftps"))
            tls = true;
        else if (name != QLatin1String("ftp"))
            return refused(
                QStringLiteral("Adresse de serveur FTP refusée (ftp ou ftps seulement) : %1")
                    .arg(shown(host)));
        host = host.mid(scheme + 3);
        if (host.endsWith(QLatin1Char('/')))
            host.chop(1);
    }
    // A login, a folder or a query in the host would be taken for something else.
    const QUrl url(QStringLiteral("ftp://") + host, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() ||
        !url.path().isEmpty() || url.hasQuery() || url.hasFragment() || url.port() == 0)
        return refused(QStringLiteral("Adresse de serveur FTP incorrecte : %1").arg(shown(host)));

    // The configuration panel's own example, "/Livres_Sortis.html", names the page from the
    // top of the site: that is the login's folder, where a name without "/" lands too.
    QString name = target.remoteName.trimmed();
    if (name.startsWith(QLatin1Char('/')))
        name.remove(0, 1);
    const QByteArray path = encodedPath(name);
    if (path.isEmpty())
        return refused(QStringLiteral("Nom de fichier refusé pour le serveur FTP : « %1 »")
                           .arg(TextUtils::controlsToBlanks(target.remoteName)));

    QUrl server;
    server.setScheme(QStringLiteral("ftp"));
    server.setHost(url.host());
    server.setPort(url.port(21));
    Address a;
    a.url = server.toEncoded() + '/' + path;
    a.tls = tls;
    return a;
}

Outcome FtpUpload::put(const FtpTarget& target, const QByteArray& bytes) {
    const Address to = address(target);
    if (to.url.isEmpty())
        return Outcome::failure(to.refusal);
    const QString failed = QStringLiteral("Le fichier %1 n'a pas pu être envoyé au serveur FTP %2.")
                               .arg(target.remoteName.trimmed(), target.host.trimmed());

    CurlUpload::initialise();
    CURL* curl = curl_easy_init();
    if (!curl)
        return Outcome::failure(failed, QStringLiteral("La bibliothèque réseau ne répond pas."));
    // Only ftp: a redirect or a scheme slipped in by the name can lead nowhere else.
    if (curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp") != CURLE_OK) {
        curl_easy_cleanup(curl);
        return Outcome::failure(
            failed, QStringLiteral("La bibliothèque réseau ne sait pas se limiter à ftp."));
    }
    const QByteArray user = target.user.toUtf8();
    const QByteArray password = target.password.toUtf8();
    if (to.tls)
        curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    if (!user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(curl, CURLOPT_URL, to.url.constData());
    return CurlUpload::send(curl, bytes, target.connectSeconds, target.totalSeconds, failed,
                            target.password);
}
