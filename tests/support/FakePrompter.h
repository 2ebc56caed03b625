#pragma once

#include "core/Prompter.h"

#include <QList>
#include <QStringList>
#include <QVariant>
#include <deque>
#include <functional>

// Records every message and question; answers questions from a script, in order. With no
// scripted answer left, a question gets Cancel / No / nothing.
class FakePrompter : public Prompter {
public:
    struct Message {
        QString kind; // info, warn, error, confirm, askYesNo, askText, chooseFile...
        QString text;
        QString caption;
        bool defaultYes = false; // confirm/askYesNo: OK or Yes is the default button
    };

    // bool for confirm/askYesNo; QString for askText and the choosers; an invalid QVariant
    // cancels.
    void answer(const QVariant& value) { m_answers.push_back(value); }

    const QList<Message>& messages() const { return m_messages; }
    // Called as each message or question is shown (while a real box would be open).
    std::function<void()> onShow;
    QStringList texts() const;
    void clear() { m_messages.clear(); }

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
    QString chooseFile(const QString& caption, const QString& dir = QString(),
                       const QString& filter = QString()) override;
    QString chooseSaveFile(const QString& caption, const QString& dir = QString(),
                           const QString& filter = QString()) override;
    QString chooseFolder(const QString& caption, const QString& dir = QString()) override;

private:
    QVariant next(const QString& kind, const QString& text, const QString& caption,
                  bool defaultYes = false);

    QList<Message> m_messages;
    std::deque<QVariant> m_answers;
};
