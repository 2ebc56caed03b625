/*
 * Stands in for the program's user-facing edges during benchmarks. The prompter counts messages
 * and declines every question, the opener opens nothing, and the clock stays on one day. Code that
 * would wait on a person or another program gets a refusal or empty answer at once.
 */
#pragma once

#include "core/Clock.h"
#include "core/Opener.h"
#include "core/Prompter.h"

#include <QDateTime>

// The edges of a benchmark: no one answers, nothing opens, the day is fixed.
class SilentPrompter : public Prompter {
public:
    // Counts info, warn and error calls together.
    int messages = 0;
    void info(const QString&, const QString&) override { ++messages; }
    void warn(const QString&, const QString&) override { ++messages; }
    void error(const QString&, const QString&) override { ++messages; }
    // Returns false whatever default is passed, so every confirmation is declined.
    bool confirm(const QString&, const QString&, bool) override { return false; }
    bool askYesNo(const QString&, const QString&, bool) override { return false; }
    std::optional<QString> askText(const QString&, const QString&, const QString&, bool) override {
        return std::nullopt;
    }
    QString chooseFile(const QString&, const QString&, const QString&) override { return {}; }
    QString chooseSaveFile(const QString&, const QString&, const QString&) override { return {}; }
    QString chooseFolder(const QString&, const QString&) override { return {}; }
};

class NoOpener : public Opener {
public:
    bool openFile(const QString&) override { return false; }
    bool openInTextEditor(const QString&) override { return false; }
    bool openUrl(const QUrl&) override { return false; }
    bool startProgram(const QString&, const QStringList&) override { return false; }
};

class FixedDayClock : public Clock {
public:
    // The time is fixed at 10:00 on the given day, so now() returns the same instant on every
    // call.
    explicit FixedDayClock(const QDate& day) : m_now(day, QTime(10, 0)) {}
    QDateTime now() const override { return m_now; }

private:
    QDateTime m_now;
};
