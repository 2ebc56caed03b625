#pragma once

#include "circulation/LoanLists.h"
#include "circulation/OverdueReminders.h"
#include "ui/Panel.h"

class Library;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextBrowser;

// " Listes ": the copies out and overdue as pages and spreadsheet files, the reminders by mail,
// and "0 livre".
class ListsPanel : public Panel {
    Q_OBJECT
public:
    explicit ListsPanel(Library& library, QWidget* parent = nullptr);

    // Caption of the command the panel is registered under.
    static QString commandCaption() { return QStringLiteral("Livres sortis"); }

    // The classes of the borrowers, the library's current class chosen; the mail settings.
    void prepare() override;
    // "0 livre" for the class chosen: the files written, the page shown, the message told.
    void zeroLoans();
    // One of the four lists: the files written, the page shown, what follows asked.
    void writeList(LoanLists::Kind kind);
    // "Envoi des mails pour retard groupé".
    void sendReminders();
    // Shows a page of the data folder.
    void showPage(const QString& path);

    QComboBox* classChoice;
    QLineEdit *borrowerBox, *titleBox, *numberBox;
    QPushButton *outPicturesButton, *outTextButton, *overduePicturesButton, *overdueTextButton;
    QPushButton *remindersButton, *zeroLoansButton;
    QCheckBox* webUpdate;
    QLabel *mailAddress, *mailPassword, *smtpServer;
    QPushButton *printButton, *openInBrowserButton;
    QTextBrowser* page;

private:
    LoanLists::Filter filter();
    void uploadPage(const QString& path);
    // The mails about to go, shown before anything is sent.
    bool confirmReminders(const OverdueReminders::Plan& plan);

    Library& m_library;
    QString m_pagePath;
};
