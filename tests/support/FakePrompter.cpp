/*
 * Records every call in m_messages and answers questions through next(), which takes the oldest
 * scripted answer; plain messages consume none. When the script is empty a question gets an
 * invalid QVariant, which confirm and askYesNo turn into false, askText into no value and the
 * choosers into an empty path.
 */
#include "support/FakePrompter.h"

QStringList FakePrompter::texts() const {
    QStringList out;
    for (const Message& m : m_messages)
        out << m.text;
    return out;
}

QVariant FakePrompter::next(const QString& kind, const QString& text, const QString& caption,
                            bool defaultYes) {
    // Recorded before onShow runs, so the callback already sees this question in messages().
    m_messages.append({kind, text, caption, defaultYes});
    if (onShow)
        onShow();
    if (m_answers.empty())
        return QVariant();
    QVariant v = m_answers.front();
    m_answers.pop_front();
    return v;
}

void FakePrompter::info(const QString& text, const QString& caption) {
    m_messages.append({QStringLiteral("info"), text, caption, false});
    if (onShow)
        onShow();
}

void FakePrompter::warn(const QString& text, const QString& caption) {
    m_messages.append({QStringLiteral("warn"), text, caption, false});
    if (onShow)
        onShow();
}

void FakePrompter::error(const QString& text, const QString& caption) {
    m_messages.append({QStringLiteral("error"), text, caption, false});
    if (onShow)
        onShow();
}

bool FakePrompter::confirm(const QString& text, const QString& caption, bool defaultOk) {
    return next(QStringLiteral("confirm"), text, caption, defaultOk).toBool();
}

bool FakePrompter::askYesNo(const QString& text, const QString& caption, bool defaultYes) {
    return next(QStringLiteral("askYesNo"), text, caption, defaultYes).toBool();
}

// The initial text and password flag are ignored; a scripted empty string is still a value, unlike
// an invalid QVariant, which cancels.
std::optional<QString> FakePrompter::askText(const QString& prompt, const QString& caption,
                                             const QString&, bool) {
    const QVariant v = next(QStringLiteral("askText"), prompt, caption);
    if (!v.isValid())
        return std::nullopt;
    return v.toString();
}

// Choosers have no text of their own, so the caption is recorded as both text and caption.
QString FakePrompter::chooseFile(const QString& caption, const QString&, const QString&) {
    return next(QStringLiteral("chooseFile"), caption, caption).toString();
}

QString FakePrompter::chooseSaveFile(const QString& caption, const QString&, const QString&) {
    return next(QStringLiteral("chooseSaveFile"), caption, caption).toString();
}

QString FakePrompter::chooseFolder(const QString& caption, const QString&) {
    return next(QStringLiteral("chooseFolder"), caption, caption).toString();
}
