/*
 * Declares the Qt-dialog Prompter. Each method shows a modal box or dialog over the window given
 * at construction or by setParent, and an empty caption puts the program name in the title. The
 * defaults let a caller pass just a text; confirm and askYesNo start on the negative button unless
 * asked otherwise.
 */
#pragma once

#include "core/Prompter.h"

class QWidget;

// Message boxes and dialogs with French buttons; messages are plain text.
class QtPrompter : public Prompter {
public:
    // A null parent is allowed; the dialogs then open as top-level windows.
    explicit QtPrompter(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }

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
    // Not owned. setParent points the dialogs opened afterwards at another window.
    QWidget* m_parent;
};
