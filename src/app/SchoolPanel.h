#pragma once

#include "ui/Panel.h"

class Library;
class QLabel;
class QLineEdit;
class QPushButton;

// "Outils" > "Coordonnées": the school's official number, name, town, mail and academy.
class SchoolPanel : public Panel {
    Q_OBJECT
public:
    explicit SchoolPanel(Library& library, QWidget* parent = nullptr);

    // The panel as it opens: green, "OK" hidden, the stored details when a school is known.
    void prepare() override;

    QLineEdit *number, *name, *town, *mail, *academy;
    QLabel *nameLabel, *townLabel;
    QPushButton *search, *ok, *cancel;

public slots:
    void searchSchool();
    void saveSchool();

private:
    void setGround(const QColor& colour);

    Library& m_library;
};
