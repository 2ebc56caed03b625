#pragma once

#include "core/Opener.h"

class SystemOpener : public Opener {
public:
    bool openFile(const QString& path) override;
    bool openUrl(const QUrl& url) override;
    bool startProgram(const QString& program, const QStringList& arguments = {}) override;
};
