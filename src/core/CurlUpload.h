#pragma once

#include "core/Outcome.h"

#include <QByteArray>
#include <QString>
#include <curl/curl.h>

// What the network helpers share over libcurl easy handles.
namespace CurlUpload {

// libcurl's global state, set up once for the whole program.
void initialise();
// The environment's NO_PROXY, with the loopback always added.
QByteArray noProxy();
// Sends `bytes` as the upload of `curl`, which the caller has given its address, protocols and
// login: the reading, the size, the proxy exemption and the time-outs are set here, the handle
// is performed and cleaned up. A failure is `failed` with libcurl's words as detail, where the
// password, should a server echo it, is masked.
Outcome send(CURL* curl, const QByteArray& bytes, int connectSeconds, int totalSeconds,
             const QString& failed, const QString& password);

} // namespace CurlUpload
