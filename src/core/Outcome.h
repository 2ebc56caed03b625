#pragma once

#include <QString>
#include <stdexcept>

// What a file or network helper reports: success, or a French message for the user with the
// path or detail it concerns. Marked [[nodiscard]] so that no write goes unchecked.
class [[nodiscard]] Outcome {
public:
    Outcome() = default; // success
    static Outcome ok() { return Outcome(); }
    static Outcome failure(const QString& message, const QString& detail = QString()) {
        Outcome o;
        o.m_failed = true;
        o.m_message = message;
        o.m_detail = detail;
        return o;
    }

    bool isOk() const { return !m_failed; }
    explicit operator bool() const { return !m_failed; }
    QString message() const { return m_message; }
    // The path or the system's own words about the failure.
    QString detail() const { return m_detail; }
    // The message followed by its detail, as shown to the user.
    QString text() const {
        if (m_detail.isEmpty())
            return m_message;
        return m_message.isEmpty() ? m_detail : m_message + QStringLiteral(" (") + m_detail + ')';
    }

    // For a failure that must end the work at hand: thrown as an OutcomeError, caught where
    // the program shows messages (a command, start-up, the command line).
    void check() const;

private:
    bool m_failed = false;
    QString m_message;
    QString m_detail;
};

class OutcomeError : public std::runtime_error {
public:
    explicit OutcomeError(const Outcome& outcome)
        : std::runtime_error(outcome.text().toStdString()), m_outcome(outcome) {}
    const Outcome& outcome() const { return m_outcome; }

private:
    Outcome m_outcome;
};

inline void Outcome::check() const {
    if (m_failed)
        throw OutcomeError(*this);
}
