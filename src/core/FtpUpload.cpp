#include "core/FtpUpload.h"

#include <QUrl>
#include <curl/curl.h>
#include <mutex>

namespace {
struct Source {
    const QByteArray* bytes = nullptr;
    qsizetype offset = 0;
};

size_t supply(char* buffer, size_t size, size_t count, void* user) {
    auto* source = static_cast<Source*>(user);
    const qsizetype n = qMin(qsizetype(size * count), source->bytes->size() - source->offset);
    memcpy(buffer, source->bytes->constData() + source->offset, size_t(n));
    source->offset += n;
    return size_t(n);
}

// The environment's NO_PROXY, with the loopback always added.
QByteArray noProxy() {
    QByteArray list = qgetenv("no_proxy");
    if (list.isEmpty())
        list = qgetenv("NO_PROXY");
    if (!list.isEmpty())
        list += ',';
    return list + "localhost,127.0.0.1,::1";
}

FtpUpload::Address refused(const QString& why) {
    FtpUpload::Address a;
    a.refusal = why;
    return a;
}

// Each folder of the name encoded apart, so that "#", "?" or "%" stay part of the name.
// Control characters would end the FTP command; ".." would leave the folder it was meant for.
QByteArray encodedPath(const QString& name) {
    QByteArrayList parts;
    for (const QString& part : name.split(QLatin1Char('/'))) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return {};
        for (const QChar c : part)
            if (c.category() == QChar::Other_Control)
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

    const QByteArray path = encodedPath(target.remoteName.trimmed());
    if (path.isEmpty())
        return refused(QStringLiteral("Nom de fichier refusé pour le serveur FTP : « %1 »")
                           .arg(target.remoteName));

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

    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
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
    const QByteArray exempt = noProxy();
    Source source;
    source.bytes = &bytes;
    char message[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, to.url.constData());
    if (!user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    }
    if (to.tls)
        curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, supply);
    curl_easy_setopt(curl, CURLOPT_READDATA, &source);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(bytes.size()));
    curl_easy_setopt(curl, CURLOPT_NOPROXY, exempt.constData());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(target.connectSeconds));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, long(target.totalSeconds));
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    if (code == CURLE_OK)
        return Outcome::ok();

    QString detail = QString::fromLocal8Bit(*message ? message : curl_easy_strerror(code));
    if (code == CURLE_OPERATION_TIMEDOUT)
        detail = QStringLiteral("pas de réponse dans le délai ; ") + detail;
    // A server may echo what it was sent.
    if (!target.password.isEmpty())
        detail.replace(target.password, QStringLiteral("****"));
    return Outcome::failure(failed, detail);
}
