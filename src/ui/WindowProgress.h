#pragma once

#include "core/Progress.h"

#include <QPointer>

class QProgressDialog;
class QWidget;

// Long work in the window: a bar with "Annuler" over `parent`, shown once the work lasts, and
// the window kept answering while it runs.
class WindowProgress : public Progress {
public:
    explicit WindowProgress(QWidget* parent);
    ~WindowProgress() override;

protected:
    void report() override;
    void done() override;

private:
    QPointer<QProgressDialog> m_dialog;
};
