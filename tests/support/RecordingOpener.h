#pragma once

#include "core/Opener.h"

// Records what would have been opened; opening always "works".
class RecordingOpener : public Opener {
public:
    QStringList files;
    QStringList edited; // opened in the text editor
    QList<QUrl> urls;
    QList<QStringList> programs; // program then its arguments

    bool openFile(const QString& path) override {
        files << path;
        return true;
    }
    bool openInTextEditor(const QString& path) override {
        edited << path;
        return true;
    }
    bool openUrl(const QUrl& url) override {
        urls << url;
        return true;
    }
    bool startProgram(const QString& program, const QStringList& arguments = {}) override {
        programs << (QStringList{program} + arguments);
        return true;
    }
};
