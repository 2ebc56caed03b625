#pragma once

#include <QString>
#include <optional>

// Every message and question of the program goes through here, so that services have no
// widgets and tests can answer questions.
class Prompter {
public:
    virtual ~Prompter() = default;

    virtual void info(const QString& text, const QString& caption = QString()) = 0;
    virtual void warn(const QString& text, const QString& caption = QString()) = 0;
    virtual void error(const QString& text, const QString& caption = QString()) = 0;
    // OK/Cancel; true for OK. `defaultOk` chooses the button Return presses.
    virtual bool confirm(const QString& text, const QString& caption = QString(),
                         bool defaultOk = false) = 0;
    virtual bool askYesNo(const QString& text, const QString& caption = QString(),
                          bool defaultYes = false) = 0;
    // Nothing when cancelled.
    virtual std::optional<QString> askText(const QString& prompt,
                                           const QString& caption = QString(),
                                           const QString& initial = QString(),
                                           bool password = false) = 0;
    // Empty when cancelled.
    virtual QString chooseFile(const QString& caption, const QString& dir = QString(),
                               const QString& filter = QString()) = 0;
    virtual QString chooseSaveFile(const QString& caption, const QString& dir = QString(),
                                   const QString& filter = QString()) = 0;
    virtual QString chooseFolder(const QString& caption, const QString& dir = QString()) = 0;
};
