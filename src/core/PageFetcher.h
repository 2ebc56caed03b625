#pragma once

#include "core/Transfer.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>

// Files fetched from the web: the links of a page's src attributes made absolute, downloads
// under a free name, and the cover download that keeps only real pictures.
namespace PageFetcher {

// The address up to and including its last "/" (trimmed); the address itself when it ends with
// "/" or has none.
QString site(const QString& url);
// Every src="…" of `page` (ASCII lower-cased first), made absolute against `site`: "../x" from
// the folder above, "./x" and "x" from the site itself, "http…" as it is.
QStringList links(const QString& page, const QString& site);
// `path` when no such file exists, else the first free of name(1).ext, name(2).ext…
QString freeName(const QString& path);

// Covers smaller than this are error pages or tracking pixels.
constexpr qint64 MinimumCover = 1500;

// The cover download: `url` downloaded beside `file`, which it replaces only when the answer is
// a success of at least 1500 bytes that reads as a picture; any other answer removes `file`, a
// failed or stopped transfer leaves it as it was. `done(kept, result)` on the
// thread of `context`.
quint64 downloadCover(Transfer& transfer, const QUrl& url, const QString& file,
                      const Transfer::Limits& limits, QObject* context,
                      std::function<void(bool kept, const Transfer::Result& result)> done);

// A picture of the title search: into memory, or with `accesIE` as a cover download into `file`
// and then only for addresses beginning "http://" in any case (others are dropped). `done` gets
// the picture, null when there is none (the caller shows No_picture.jpg).
quint64 fetchPicture(Transfer& transfer, const QUrl& url, bool accesIE, const QString& file,
                     const Transfer::Limits& limits, QObject* context,
                     std::function<void(const QImage& picture)> done);

} // namespace PageFetcher
