#pragma once

#include "core/Prompter.h"

// The prompter of command-line jobs: messages go to stdout (information) or stderr (warnings
// and errors); questions take the answer the command's options gave, else their default.
class BatchPrompter : public Prompter {
public:
    // Answer of every OK/Cancel and yes/no question when set, else the question's default.
    void setAnswer(std::optional<bool> answer) { m_answer = answer; }

    void info(const QString& text, const QString& caption = QString()) override;
    void warn(const QString& text, const QString& caption = QString()) override;
    void error(const QString& text, const QString& caption = QString()) override;
    bool confirm(const QString& text, const QString& caption = QString(),
                 bool defaultOk = false) override;
    bool askYesNo(const QString& text, const QString& caption = QString(),
                  bool defaultYes = false) override;
    std::optional<QString> askText(const QString& prompt, const QString& caption = QString(),
                                   const QString& initial = QString(),
                                   bool password = false) override;
    QString chooseFile(const QString&, const QString& = QString(),
                       const QString& = QString()) override {
        return QString();
    }
    QString chooseSaveFile(const QString&, const QString& = QString(),
                           const QString& = QString()) override {
        return QString();
    }
    QString chooseFolder(const QString&, const QString& = QString()) override { return QString(); }

private:
    std::optional<bool> m_answer;
};
