#pragma once

#include <QDialog>

class Library;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Restaurer infos": the loans and returns of the journal, between two dates, replayed into
// the database, with the log of what was done.
class JournalRestoreWindow : public QDialog {
    Q_OBJECT
public:
    explicit JournalRestoreWindow(Library& library, QWidget* parent = nullptr);

    // "Départ".
    void start();

    QLineEdit *startField, *endField, *pathField;
    QPushButton *startButton, *doneButton;
    QPlainTextEdit* log;

signals:
    // The database changed: panels that show it read it again.
    void replayed();

private:
    Library& m_library;
};
