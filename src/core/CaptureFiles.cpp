/*
 * Writes captured pages to fixed file names given by AppPaths through TextFile, after splitting
 * each text into lines. Each function returns the Outcome of the first write that fails, or
 * success.
 */
#include "core/CaptureFiles.h"

#include "core/AppPaths.h"
#include "core/PageLoader.h"
#include "core/TextFile.h"

namespace {
Outcome write(const AppPaths& paths, const char* name, const QString& text) {
    return TextFile::writeLines(paths.path(QString::fromLatin1(name)), TextFile::splitLines(text));
}
} // namespace

Outcome CaptureFiles::page(const AppPaths& paths, const Page& page) {
    // Files are written in this order. A failure stops before the remaining ones, and earlier
    // files stay replaced.
    for (const auto& [name, text] : {std::pair{"dialogue_InnerHTML.txt", page.text},
                                     std::pair{"dialogue_InnerHTML.html", page.html},
                                     std::pair{"dialogue_Title.txt", page.title}})
        if (const Outcome written = write(paths, name, text); !written)
            return written;
    return Outcome::ok();
}

Outcome CaptureFiles::browser(const AppPaths& paths, const QString& html, const QUrl& location) {
    // The address is written only after the HTML was written.
    if (const Outcome written = write(paths, "dialogue_InnerHTML.Html", html); !written)
        return written;
    return write(paths, "Title.txt", location.toString());
}

Outcome CaptureFiles::titleSearch(const AppPaths& paths, const QString& html) {
    return write(paths, "ImageAmazon_InnerHTML.txt", html);
}
