/*
 * Shows a Progress through a window-modal QProgressDialog that this object owns. report copies
 * label, total and current into the dialog and runs pending events, so the window repaints and
 * Annuler can be clicked. A click on Annuler calls cancel. The dialog shows only once the work has
 * lasted its minimum duration.
 */
#include "ui/WindowProgress.h"

#include <QApplication>
#include <QProgressDialog>

WindowProgress::WindowProgress(QWidget* parent)
    : m_dialog(new QProgressDialog(parent, Qt::Dialog)) {
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setCancelButtonText(QStringLiteral("Annuler"));
    m_dialog->setMinimumDuration(500);
    // With auto-reset and auto-close off, reaching the maximum neither resets nor hides the
    // dialog; only done hides it.
    m_dialog->setAutoReset(false);
    m_dialog->setAutoClose(false);
    QObject::connect(m_dialog, &QProgressDialog::canceled, [this] { cancel(); });
}

WindowProgress::~WindowProgress() {
    delete m_dialog;
}

void WindowProgress::report() {
    // The QPointer turns null if the dialog was deleted elsewhere, for example with its parent;
    // report then does nothing.
    if (!m_dialog)
        return;
    m_dialog->setLabelText(label());
    // An unknown total shows a busy bar.
    m_dialog->setMaximum(int(qMin<qint64>(total(), INT_MAX)));
    // The dialog takes int values, so larger counts are clamped: a total of 5,000,000,000 is shown
    // as INT_MAX.
    m_dialog->setValue(int(qMin<qint64>(current(), INT_MAX)));
    QApplication::processEvents();
}

void WindowProgress::done() {
    if (m_dialog)
        m_dialog->hide();
}
