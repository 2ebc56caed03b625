#pragma once

#include "core/Progress.h"

#include <cstdio>

// The progress of a command-line job, as a line on stderr. On a terminal the line is rewritten
// in place; into a log, a line is written at each tenth of the work so the log stays short.
class BatchProgress : public Progress {
public:
    // Rewrites in place when `stream` is a terminal.
    explicit BatchProgress(FILE* stream = stderr);
    BatchProgress(FILE* stream, bool rewrite);

protected:
    void report() override;
    void done() override;

private:
    QString line() const;

    FILE* m_stream;
    bool m_rewrite;
    qsizetype m_width = 0; // of the line on screen: a shorter one blanks the rest
    int m_tenth = -1;
    QString m_label;
};
