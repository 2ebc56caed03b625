#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// Hands documents, pages and programs to the desktop.
class Opener {
public:
    virtual ~Opener() = default;
    virtual bool openFile(const QString& path) = 0;
    // A text file (a reference list, the journal) in a text editor, never in the program the
    // desktop gives its type (a .csv would open in a spreadsheet).
    virtual bool openInTextEditor(const QString& path) = 0;
    virtual bool openUrl(const QUrl& url) = 0;
    virtual bool startProgram(const QString& program, const QStringList& arguments = {}) = 0;
};
