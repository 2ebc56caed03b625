/*
 * Implements the Prompter interface with Qt dialogs that are modal over m_parent. info, warn and
 * error all go through show and differ only by icon. confirm and askYesNo both go through ask and
 * differ only by button labels. askText builds its own QInputDialog, and the three file choosers
 * hand straight to QFileDialog's static functions. Every title falls back to the program name when
 * the caption is empty.
 */
#include "ui/QtPrompter.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace {
// An empty caption gives the program name, so no box shows a blank title bar.
QString titleOr(const QString& caption) {
    return caption.isEmpty() ? QStringLiteral("Pretalis") : caption;
}

void show(QWidget* parent, QMessageBox::Icon icon, const QString& text, const QString& caption) {
    // NoButton leaves the box without standard buttons, so the single OK added below is its only
    // button.
    QMessageBox box(icon, titleOr(caption), text, QMessageBox::NoButton, parent);
    // Plain text, so a message holding text from the database or a file that contains '<' or tags
    // is shown as typed instead of being rendered as markup.
    box.setTextFormat(Qt::PlainText);
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.exec();
}

bool ask(QWidget* parent, const QString& text, const QString& caption, const QString& yes,
         const QString& no, bool defaultYes) {
    // A question is not a fault: the warning triangle would alarm whoever is at the desk.
    QMessageBox box(QMessageBox::Question, titleOr(caption), text, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    QPushButton* yesButton = box.addButton(yes, QMessageBox::AcceptRole);
    QPushButton* noButton = box.addButton(no, QMessageBox::RejectRole);
    // Enter picks the default button, so defaultYes decides what an absent-minded Enter means.
    box.setDefaultButton(defaultYes ? yesButton : noButton);
    // Escape, and closing the box, count as the no button.
    box.setEscapeButton(noButton);
    box.exec();
    // True only when the yes button itself was clicked; Escape or closing reports the escape
    // button and gives false.
    return box.clickedButton() == yesButton;
}
} // namespace

void QtPrompter::info(const QString& text, const QString& caption) {
    show(m_parent, QMessageBox::Information, text, caption);
}

void QtPrompter::warn(const QString& text, const QString& caption) {
    show(m_parent, QMessageBox::Warning, text, caption);
}

void QtPrompter::error(const QString& text, const QString& caption) {
    show(m_parent, QMessageBox::Critical, text, caption);
}

bool QtPrompter::confirm(const QString& text, const QString& caption, bool defaultOk) {
    return ask(m_parent, text, caption, QStringLiteral("OK"), QStringLiteral("Annuler"), defaultOk);
}

bool QtPrompter::askYesNo(const QString& text, const QString& caption, bool defaultYes) {
    return ask(m_parent, text, caption, QStringLiteral("Oui"), QStringLiteral("Non"), defaultYes);
}

std::optional<QString> QtPrompter::askText(const QString& prompt, const QString& caption,
                                           const QString& initial, bool password) {
    QInputDialog dialog(m_parent);
    dialog.setWindowTitle(titleOr(caption));
    dialog.setLabelText(prompt);
    dialog.setTextValue(initial);
    dialog.setTextEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Annuler"));
    // Cancel, Escape or closing give nullopt, which a caller can tell apart from an accepted empty
    // text.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

QString QtPrompter::chooseFile(const QString& caption, const QString& dir, const QString& filter) {
    // QFileDialog returns an empty string when the person cancels, and that empty string is passed
    // on unchanged.
    return QFileDialog::getOpenFileName(m_parent, caption, dir, filter);
}

QString QtPrompter::chooseSaveFile(const QString& caption, const QString& dir,
                                   const QString& filter) {
    return QFileDialog::getSaveFileName(m_parent, caption, dir, filter);
}

QString QtPrompter::chooseFolder(const QString& caption, const QString& dir) {
    return QFileDialog::getExistingDirectory(m_parent, caption, dir);
}
