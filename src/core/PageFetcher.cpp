/*
 * Turns page text into absolute picture links, picks a free file name, and fetches pictures either
 * into memory or as a cover written to disk. links scans the lower-cased page for each src=" and
 * resolves it against a base address that site() derives from the page's own address. fetchPicture
 * with accesIE goes through downloadCover, which writes a temporary ".part" file beside the target
 * and renames it over the target only after checks on status, size and content. Both downloads cap
 * the byte limit at Transfer::PictureCap, and results arrive through Transfer callbacks tied to
 * the given context.
 */
#include "core/PageFetcher.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryFile>

namespace {
QString withSlash(const QString& text) {
    return text.endsWith(QLatin1Char('/')) ? text : text + QLatin1Char('/');
}

// Only A to Z are shifted by 32 to a to z; accented and other non-ASCII letters are left as they
// are.
QString asciiLower(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    return out;
}
} // namespace

QString PageFetcher::site(const QString& url) {
    const QString trimmed = url.trimmed();
    const qsizetype slash = trimmed.lastIndexOf(QLatin1Char('/'));
    if (slash < 0 || trimmed.endsWith(QLatin1Char('/')))
        return trimmed;
    return trimmed.left(slash + 1);
}

QStringList PageFetcher::links(const QString& page, const QString& site) {
    QStringList found;
    // The whole page is lower-cased so that SRC=" also matches; as a result, every returned link
    // is lower-case too, path included.
    QString rest = asciiLower(page.trimmed());
    const QString marker = QStringLiteral("src=\"");
    qsizetype at = rest.indexOf(marker);
    while (at >= 0) {
        rest = rest.mid(at + marker.size());
        // With no closing quote, everything left in the page becomes the link.
        const qsizetype end = rest.indexOf(QLatin1Char('"'));
        const QString link = (end < 0 ? rest : rest.left(end)).trimmed();
        QString absolute;
        if (link.startsWith(QLatin1String(".."))) {
            // The folder above the site: the site without its last "/", cut after the "/" before.
            QString above = site.endsWith(QLatin1Char('/')) ? site.chopped(1) : site;
            above = above.left(above.lastIndexOf(QLatin1Char('/')) + 1);
            absolute = withSlash(above) + link.mid(3);
        } else if (link.startsWith(QLatin1Char('.'))) {
            // mid(2) drops the leading "./" before joining with the site.
            absolute = withSlash(site) + link.mid(2);
        } else if (link.startsWith(QLatin1String("http"))) {
            // The "http" prefix covers "https" links as well, which are kept unchanged.
            absolute = link;
        } else {
            absolute = withSlash(site) + link;
        }
        found << absolute;
        at = rest.indexOf(marker);
    }
    return found;
}

QString PageFetcher::freeName(const QString& path) {
    // Example: with "/d/cover.jpg" taken, the loop tries "/d/cover(1).jpg", then
    // "/d/cover(2).jpg", and so on, with no upper bound.
    if (!QFileInfo::exists(path))
        return path;
    const QFileInfo info(path);
    const QString suffix = info.completeSuffix();
    // completeSuffix starts at the first dot of the file name, so "a.tar.gz" becomes
    // "a(1).tar.gz"; the extra 1 removes the dot itself.
    const QString stem = suffix.isEmpty() ? path : path.chopped(suffix.size() + 1);
    for (int n = 1;; ++n) {
        const QString candidate = suffix.isEmpty()
                                      ? QStringLiteral("%1(%2)").arg(stem).arg(n)
                                      : QStringLiteral("%1(%2).%3").arg(stem).arg(n).arg(suffix);
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

quint64 PageFetcher::fetchPicture(Transfer& transfer, const QUrl& url, bool accesIE,
                                  const QString& file, const Transfer::Limits& limits,
                                  QObject* context, std::function<void(const QImage&)> done) {
    if (accesIE) {
        // Other schemes, https included, get a null picture at once and 0 in place of a transfer
        // id.
        if (!url.toString().startsWith(QLatin1String("http://"), Qt::CaseInsensitive)) {
            done(QImage());
            return 0;
        }
        return downloadCover(transfer, url, file, limits, context,
                             [file, done](bool kept, const Transfer::Result&) {
                                 // The picture is read back from the file only after downloadCover
                                 // has kept it.
                                 done(kept ? QImage(file) : QImage());
                             });
    }
    // The caller's limits are copied, and only the byte cap is replaced by the picture cap.
    Transfer::Limits pictures = limits;
    pictures.maxBytes = Transfer::PictureCap;
    return transfer.get(url, pictures, context, [done](const Transfer::Result& r) {
        // fromData detects the format from the bytes; a body that cannot be decoded also yields a
        // null picture.
        done(r.ok() ? QImage::fromData(r.body) : QImage()); // any failure: no picture, no word
    });
}

quint64 PageFetcher::downloadCover(Transfer& transfer, const QUrl& url, const QString& file,
                                   const Transfer::Limits& limits, QObject* context,
                                   std::function<void(bool, const Transfer::Result&)> done) {
    // Downloaded beside it under a name of its own, and put in its place only once it is a
    // real picture: a failed download never leaves half a cover.
    QTemporaryFile part(file + QStringLiteral(".XXXXXX.part"));
    // `part` is destroyed when this function returns, long before the download ends; with
    // auto-removal on, that would delete the file the download is about to write.
    part.setAutoRemove(false);
    if (!part.open()) {
        Transfer::Result refused;
        refused.error = QStringLiteral("Le fichier %1 ne peut pas être écrit.").arg(file);
        done(false, refused);
        return 0;
    }
    // The name is taken while the file is open, because QTemporaryFile picks the unique name on
    // open; closing it then leaves the file free for the download to write.
    const QString temporary = part.fileName();
    part.close();
    Transfer::Limits pictures = limits;
    pictures.maxBytes = Transfer::PictureCap;
    return transfer.download(
        url, temporary, pictures, context, [file, temporary, done](const Transfer::Result& r) {
            // A download is kept only if it is complete, has a 2xx status and is at least
            // MinimumCover (1500) bytes long.
            bool kept = r.complete && r.status >= 200 && r.status < 300 &&
                        QFileInfo(temporary).size() >= MinimumCover;
            if (kept) {
                // The format is detected from the content, so a wrong extension does not matter;
                // canRead checks only whether the data can be read as an image.
                QImageReader reader(temporary);
                reader.setDecideFormatFromContent(true);
                kept = reader.canRead();
            }
            if (kept) {
                // QFile::rename does not overwrite an existing file, so the old cover is removed
                // first.
                QFile::remove(file);
                kept = QFile::rename(temporary, file);
            }
            // The temporary file is always removed on failure; the old cover is also removed only
            // when a full answer arrived but was unusable, while an incomplete transfer leaves it
            // in place.
            if (!kept) {
                QFile::remove(temporary);
                if (r.complete)
                    QFile::remove(file); // the source has no cover for it (any more)
            }
            done(kept, r);
        });
}
