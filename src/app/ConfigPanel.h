#pragma once

#include "app/Configuration.h"
#include "ui/Panel.h"

#include <QHash>

class Library;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QSpinBox;

// "Outils" > "Configuration": passwords, animation, sources, loan duration, the school's web
// site and grouped mails, and the reference files to edit.
class ConfigPanel : public Panel {
    Q_OBJECT
public:
    explicit ConfigPanel(Library& library, QWidget* parent = nullptr);

    // Fills every box from the settings in force; called each time the panel opens.
    void prepare() override;

    QLineEdit *admin, *adminConfirm, *teacher, *teacherConfirm;
    QSpinBox *columns, *columnSpacing, *lineSpacing;
    QLabel* colour;
    QCheckBox *animation, *amazon, *chasseLivre, *bookFinder, *sharedBase, *dialogues, *decitre;
    QCheckBox *bnf, *openLibrary, *googleBooks; // the open catalogues
    QCheckBox *accesIE, *shareImages, *validateAuto, *validateReturns;
    QComboBox* loanDuration;
    QLineEdit *ftpPage, *ftpHost, *ftpUser, *ftpPassword;
    QLineEdit *mailSender, *mailPassword, *smtpServer;
    QListWidget* files;
    QLabel* passwordReminder;

public slots:
    void accept();
    void cancel();
    void editFile(const QString& name);

private:
    // Which box shows which field of the configuration.
    void bind(Configuration::Field field, QWidget* control) { m_controls.insert(field, control); }
    void showLoanDuration(const QString& stored);

    Library& m_library;
    QHash<Configuration::Field, QWidget*> m_controls;
};
