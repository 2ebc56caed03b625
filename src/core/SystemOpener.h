#pragma once

#include "core/Opener.h"

class SystemOpener : public Opener {
public:
    bool openFile(const QString& path) override;
    bool openInTextEditor(const QString& path) override;
    // The editor tried first: $PRETALIS_TEXT_EDITOR, then the desktops' usual editors found
    // on the PATH; empty when there is none (the desktop's own choice is then used).
    static QString textEditor();
    bool openUrl(const QUrl& url) override;
    bool startProgram(const QString& program, const QStringList& arguments = {}) override;
};
