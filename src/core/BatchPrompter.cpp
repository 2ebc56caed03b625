/*
 * Answers prompts without a person at the keyboard. Every message is printed as one line through
 * TextUtils::terminalText. Questions take m_answer, or their default when it is unset, and the
 * chosen answer is echoed after the question. Text questions always go unanswered.
 */
#include "core/BatchPrompter.h"

#include "core/TextUtils.h"

#include <cstdio>

namespace {
// Flushing makes each line appear at once, even when the stream goes to a log.
void print(FILE* stream, const QString& text) {
    std::fputs(TextUtils::terminalText(text).toLocal8Bit().constData(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}
} // namespace

void BatchPrompter::info(const QString& text, const QString&) {
    print(stdout, text);
}

void BatchPrompter::warn(const QString& text, const QString&) {
    print(stderr, text);
}

void BatchPrompter::error(const QString& text, const QString&) {
    print(stderr, text);
}

bool BatchPrompter::confirm(const QString& text, const QString&, bool defaultOk) {
    // A set answer overrides the default of every question; an empty one restores the defaults.
    const bool answer = m_answer.value_or(defaultOk);
    print(stderr, text + (answer ? QStringLiteral(" -> OK") : QStringLiteral(" -> Annuler")));
    return answer;
}

bool BatchPrompter::askYesNo(const QString& text, const QString&, bool defaultYes) {
    const bool answer = m_answer.value_or(defaultYes);
    print(stderr, text + (answer ? QStringLiteral(" -> Oui") : QStringLiteral(" -> Non")));
    return answer;
}

std::optional<QString> BatchPrompter::askText(const QString& prompt, const QString&, const QString&,
                                              bool) {
    // No text can be typed in command mode, so the prompt is shown and no value is returned.
    print(stderr, prompt + QStringLiteral(" -> (pas de réponse en mode commande)"));
    return std::nullopt;
}
