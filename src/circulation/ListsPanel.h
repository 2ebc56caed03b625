#pragma once

#include "ui/Panel.h"

class Library;
class QComboBox;
class QPushButton;
class QTextBrowser;

// The out and overdue lists panel. For now it holds what "0 livre" needs: the class choice,
// the button and the page view; the lists of items out and overdue join it later.
class ListsPanel : public Panel {
    Q_OBJECT
public:
    explicit ListsPanel(Library& library, QWidget* parent = nullptr);

    // Caption of the command the panel is registered under (no menu entry yet).
    static QString commandCaption() { return QStringLiteral("Listes"); }

    // The classes of the borrowers, the library's current class chosen.
    void prepare() override;
    // "0 livre" for the class chosen: the files written, the page shown, the message told.
    void zeroLoans();
    // Shows a page of the data folder.
    void showPage(const QString& path);

    QComboBox* classChoice;
    QPushButton* zeroLoansButton;
    QPushButton* openInBrowserButton;
    QTextBrowser* page;

private:
    Library& m_library;
    QString m_pagePath;
};
