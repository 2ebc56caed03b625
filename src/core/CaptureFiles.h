#pragma once

#include "core/Outcome.h"

#include <QString>
#include <QUrl>

class AppPaths;
struct Page;

// What the sources fetched, written beside the data for the user or support to look at:
// Windows-1252 with CR LF, replaced at every capture. Nothing reads them back.
namespace CaptureFiles {

// A page read by a source: its visible text (dialogue_InnerHTML.txt), its body HTML
// (dialogue_InnerHTML.html) and its title (dialogue_Title.txt).
Outcome page(const AppPaths& paths, const Page& page);
// A page captured in a browser panel: its whole HTML (dialogue_InnerHTML.Html, the same file
// as the page capture's, as on Windows) and its address (Title.txt).
Outcome browser(const AppPaths& paths, const QString& html, const QUrl& location);
// The page shown by the title search (ImageAmazon_InnerHTML.txt).
Outcome titleSearch(const AppPaths& paths, const QString& html);

} // namespace CaptureFiles
