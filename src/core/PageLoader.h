#pragma once

#include "core/Transfer.h"

#include <QString>
#include <QUrl>

// A web page as the sources read it: decoded, with its title, its visible text and its HTML.
struct Page {
    bool ok = false; // complete, with a status below 400
    int status = 0;
    QUrl finalUrl;
    QString error;  // French, when the page could not be had
    QString title;  // first <title>, entities decoded, blanks collapsed
    QString text;   // visible text of the body: lines ended by CR LF, cells by a tab
    QString html;   // the decoded source between <body…> and </body> (all of it without them)
    QString source; // the whole decoded source
};

namespace PageContract {

// The text of `bytes`: the Content-Type charset, else a <meta> charset, else UTF-8 when the
// bytes are valid UTF-8, else Windows-1252.
QString decode(const QByteArray& bytes, const QString& contentType);
// Title, visible text and HTML of a decoded page. `status` names an error page without title.
Page read(const QString& source, int status = 200);

} // namespace PageContract

// Loads pages through a Transfer: the result is a Page on the caller's thread.
class PageLoader {
public:
    explicit PageLoader(Transfer& transfer) : m_transfer(transfer) {}
    using Done = std::function<void(const Page&)>;
    quint64 load(const QUrl& url, const Transfer::Limits& limits, QObject* context, Done done);
    static Page fromResult(const Transfer::Result& result);

private:
    Transfer& m_transfer;
};
