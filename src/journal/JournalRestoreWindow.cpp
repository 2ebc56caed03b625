/*
 * Builds the modal "Restaurer infos" dialog and runs a journal replay from it. start() reads both
 * dates through JournalReplay::readDate and takes the data folder's journal when the path field is
 * blank. It then runs a replay that is not a dry run, appending each log line to the read-only
 * text box. When that run throws nothing, replayed() tells the panels to read the database again.
 */
#include "journal/JournalRestoreWindow.h"

#include "core/Library.h"
#include "core/Prompter.h"
#include "journal/JournalReplay.h"
#include "ui/BusyCursor.h"
#include "ui/Guarded.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Both date fields start with this placeholder. An end field still holding it takes the start
// field's text, so typing one date replays a single day.
const QString kUnsetDate = QStringLiteral("__/__/20__");
}

JournalRestoreWindow::JournalRestoreWindow(Library& library, QWidget* parent)
    : QDialog(parent), m_library(library) {
    setWindowTitle(QStringLiteral("Form3"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Restaurer des  informations"), this);
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 4);
    title->setFont(big);
    layout->addWidget(title);
    layout->addWidget(new QLabel(QStringLiteral("A partir du fichier journal.csv "), this));

    startField = new QLineEdit(kUnsetDate, this);
    endField = new QLineEdit(kUnsetDate, this);
    pathField = new QLineEdit(this);
    auto* form = new QFormLayout;
    form->addRow(QString::fromUtf8("Date de début  (format dd/mm/aaaa) : "), startField);
    form->addRow(QStringLiteral("Date de fin  (format dd/mm/aaaa) : "), endField);
    form->addRow(QString(), new QLabel(QStringLiteral("Cette date est comprise "), this));
    form->addRow(QStringLiteral("Le fichier journal.csv est (chemin par defaut) : "), pathField);
    layout->addLayout(form);

    startButton = new QPushButton(QString::fromUtf8("Départ"), this);
    doneButton = new QPushButton(QString::fromUtf8("Terminé"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(startButton);
    buttons->addWidget(doneButton);
    buttons->addStretch();
    layout->addLayout(buttons);
    log = new QPlainTextEdit(this);
    log->setReadOnly(true);
    layout->addWidget(log, 1);
    resize(620, 520);

    connect(startButton, &QPushButton::clicked, this, &JournalRestoreWindow::start);
    connect(doneButton, &QPushButton::clicked, this, &QDialog::accept);
}

void JournalRestoreWindow::start() {
    JournalReplay replay(m_library);
    // The path is trimmed before use, so a field of spaces counts as blank and falls back to the
    // default journal.
    const QString journal = pathField->text().trimmed().isEmpty() ? replay.defaultJournal()
                                                                  : pathField->text().trimmed();
    log->clear();

    // A date not in the form dd/mm/yyyy stops everything: nothing is replayed.
    const auto date = [this](QLineEdit* field) -> std::optional<QDate> {
        const std::optional<QDate> read = JournalReplay::readDate(field->text());
        if (!read) {
            m_library.prompter().warn(field->text() + QStringLiteral(" Pas le bon format"));
            // The field is reset to a text unlike kUnsetDate. An end field cleared here is
            // therefore not filled from the start date on the next click: a date must be typed in
            // it.
            field->setText(QStringLiteral("__/__/____"));
            field->setFocus();
        }
        return read;
    };
    const std::optional<QDate> from = date(startField);
    if (!from)
        return;
    // The copy happens before the end is read. With the end field untouched, from and to are the
    // same day, and the replay keeps only that day's lines.
    if (endField->text() == kUnsetDate)
        endField->setText(startField->text());
    const std::optional<QDate> to = date(endField);
    if (!to)
        return;

    // done is false only when the work throws; runGuarded has then shown the message, and
    // replayed() is not emitted. The busy cursor is scoped inside the lambda, so it is restored on
    // both paths.
    const bool done = runGuarded(m_library.prompter(), [&] {
        const BusyCursor busy;
        // false: not a dry run, so the replay's single transaction is committed.
        replay
            .run(journal, *from, *to, false,
                 [this](const QString& line) {
                     log->appendPlainText(line);
                     log->ensureCursorVisible();
                 })
            .check();
    });
    if (done)
        emit replayed();
}
