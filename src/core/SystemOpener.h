#pragma once

#include "core/Opener.h"

class Prompter;

// A document or page the desktop cannot open is said, with its path, through `prompter` (when
// one is given): the person who asked for it would otherwise wait for nothing.
class SystemOpener : public Opener {
public:
    void setPrompter(Prompter* prompter) { m_prompter = prompter; }

    bool openFile(const QString& path) override;
    bool openInTextEditor(const QString& path) override;
    // The editor tried first: $PRETALIS_TEXT_EDITOR, then the desktops' usual editors found
    // on the PATH; empty when there is none (the desktop's own choice is then used).
    static QString textEditor();
    bool openUrl(const QUrl& url) override;
    bool startProgram(const QString& program, const QStringList& arguments = {}) override;

private:
    bool opened(bool done, const QString& message);

    Prompter* m_prompter = nullptr;
};
