#pragma once

#include "ui/Panel.h"

class Library;
class QPlainTextEdit;
class QPushButton;

// "Ajouter des N°  à la liste ISBN": ISBNs typed or scanned while offline, kept in
// hors_connexion.csv for a later look-up.
class OfflineListPanel : public Panel {
    Q_OBJECT
public:
    explicit OfflineListPanel(Library& library, QWidget* parent = nullptr);
    void prepare() override;
    static QString commandCaption() { return QString::fromUtf8("Ajouter des N°  à la liste ISBN"); }

    QPlainTextEdit* box;
    QPushButton* saveButton;

private:
    void save();

    Library& m_library;
};
