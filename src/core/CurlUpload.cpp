/*
 * Sets up libcurl once, builds the proxy exemption list and runs one upload on an easy handle the
 * caller has prepared. send feeds the bytes through supply from a Source cursor, performs the
 * transfer and cleans up the handle. A failure code becomes an Outcome with a French detail and
 * the password masked.
 */
#include "core/CurlUpload.h"

#include <cstring>
#include <mutex>

namespace {
// Read cursor over the upload. It lives on send's stack, so it is valid only while
// curl_easy_perform runs.
struct Source {
    const QByteArray* bytes = nullptr;
    qsizetype offset = 0;
};

// libcurl read callback: copies at most size * count bytes from the cursor and advances it.
// Returning 0 marks the end of the upload; 10 000 bytes with a 16 384-byte buffer give 10 000,
// then 0.
size_t supply(char* buffer, size_t size, size_t count, void* user) {
    auto* source = static_cast<Source*>(user);
    const qsizetype n = qMin(qsizetype(size * count), source->bytes->size() - source->offset);
    memcpy(buffer, source->bytes->constData() + source->offset, size_t(n));
    source->offset += n;
    return size_t(n);
}
} // namespace

void CurlUpload::initialise() {
    // call_once runs the global set-up a single time even when several threads call initialise
    // together.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

QByteArray CurlUpload::noProxy() {
    QByteArray list = qgetenv("no_proxy");
    if (list.isEmpty())
        list = qgetenv("NO_PROXY");
    if (!list.isEmpty())
        list += ',';
    return list + "localhost,127.0.0.1,::1";
}

Outcome CurlUpload::send(CURL* curl, const QByteArray& bytes, int connectSeconds, int totalSeconds,
                         const QString& failed, const QString& password) {
    const QByteArray exempt = noProxy();
    Source source;
    source.bytes = &bytes;
    // libcurl writes its error text into this buffer, which must outlive curl_easy_perform.
    char message[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, supply);
    curl_easy_setopt(curl, CURLOPT_READDATA, &source);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(bytes.size()));
    curl_easy_setopt(curl, CURLOPT_NOPROXY, exempt.constData());
    // Stops libcurl from using signals for its time-outs, since the upload runs off the main
    // thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(connectSeconds));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, long(totalSeconds));
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
    const CURLcode code = curl_easy_perform(curl);
    // The handle is cleaned up on every path, so the caller must not use it again.
    curl_easy_cleanup(curl);
    if (code == CURLE_OK)
        return Outcome::ok();
    // libcurl's own message is preferred to the generic text of the code when it wrote one.
    QString detail = QString::fromLocal8Bit(*message ? message : curl_easy_strerror(code));
    if (code == CURLE_OPERATION_TIMEDOUT)
        detail = QStringLiteral("pas de réponse dans le délai ; ") + detail;
    else if (code == CURLE_USE_SSL_FAILED)
        detail = QStringLiteral("le serveur ne propose pas de connexion chiffrée (TLS) : rien n'a "
                                "été envoyé, ni l'identifiant ni le mot de passe");
    // A server may echo what it was sent.
    if (!password.isEmpty())
        detail.replace(password, QStringLiteral("****"));
    return Outcome::failure(failed, detail);
}
