/*
 * Formats the progress as "label : current / total (percent %)" and writes it to the stream. On a
 * terminal the line is rewritten in place after a carriage return; otherwise a new line is written
 * only when the tenth of the work or the stage label changes. done() ends the line and resets the
 * state for the next job.
 */
#include "core/BatchProgress.h"

#include <unistd.h>

// isatty returns 1 only when the stream is a terminal.
BatchProgress::BatchProgress(FILE* stream) : BatchProgress(stream, isatty(fileno(stream)) == 1) {}

BatchProgress::BatchProgress(FILE* stream, bool rewrite) : m_stream(stream), m_rewrite(rewrite) {}

QString BatchProgress::line() const {
    if (total() <= 0)
        return QStringLiteral("%1 : %2").arg(label()).arg(current());
    return QStringLiteral("%1 : %2 / %3 (%4 %)")
        .arg(label())
        .arg(current())
        .arg(total())
        .arg(current() * 100 / total());
}

void BatchProgress::report() {
    QString text = line();
    if (m_rewrite) {
        const qsizetype width = text.size();
        // Padding to the previous width blanks what is left of a longer line. m_width keeps the
        // unpadded width of the new text.
        text = QLatin1Char('\r') + text.leftJustified(m_width);
        m_width = width;
    } else {
        // An unknown total gives one line per stage.
        const int tenth = total() > 0 ? int(current() * 10 / total()) : -1;
        if (tenth == m_tenth && label() == m_label)
            return;
        m_tenth = tenth;
        m_label = label();
        text += QLatin1Char('\n');
    }
    std::fputs(text.toLocal8Bit().constData(), m_stream);
    std::fflush(m_stream);
}

void BatchProgress::done() {
    // The newline is written only when a line was rewritten in place.
    if (m_rewrite && m_width > 0) {
        std::fputc('\n', m_stream);
        std::fflush(m_stream);
    }
    m_width = 0;
    m_tenth = -1;
    m_label.clear();
}
