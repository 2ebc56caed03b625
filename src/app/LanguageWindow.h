#pragma once

#include <QDialog>

class Library;
class QComboBox;
class QLabel;

// "Fichier" > "Language": choose the language file for the next start.
class LanguageWindow : public QDialog {
    Q_OBJECT
public:
    explicit LanguageWindow(Library& library, QWidget* parent = nullptr);

    // Lists Languages/*.txt and shows the language in force.
    void refresh();
    QComboBox* choice() const { return m_choice; }
    QLabel* label() const { return m_label; }

public slots:
    // Stores the chosen name when it ends with ".txt" and fichier.ini exists; else nothing.
    void confirm();

private:
    Library& m_library;
    QLabel* m_label;
    QComboBox* m_choice;
};
