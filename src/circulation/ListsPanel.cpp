#include "circulation/ListsPanel.h"

#include "circulation/ZeroLoans.h"
#include "core/Library.h"
#include "core/Opener.h"
#include "core/Prompter.h"
#include "core/TextFile.h"
#include "db/Statement.h"
#include "ui/CaptionTable.h"
#include "ui/Guarded.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

ListsPanel::ListsPanel(Library& library, QWidget* parent) : Panel(parent), m_library(library) {
    setObjectName(QStringLiteral("ListsPanel"));
    auto* heading = new QLabel(QStringLiteral(" Listes "), this);
    QFont big = heading->font();
    big.setPointSize(big.pointSize() + 4);
    heading->setFont(big);
    auto* classLabel = new QLabel(QStringLiteral("Classes"), this);
    classChoice = new QComboBox(this);
    classChoice->setEditable(true);
    classChoice->setToolTip(
        QString::fromUtf8("Sélectionnez une classe pour réduire le nombre de résultats"));
    classChoice->setMinimumWidth(160);
    zeroLoansButton = new QPushButton(QStringLiteral("0 livre"), this);
    openInBrowserButton = new QPushButton(QStringLiteral("Ouvrir dans le navigateur"), this);
    openInBrowserButton->setEnabled(false);
    page = new QTextBrowser(this);
    page->setOpenLinks(false);

    auto* bar = new QHBoxLayout;
    bar->addWidget(classLabel);
    bar->addWidget(classChoice);
    bar->addWidget(zeroLoansButton);
    bar->addStretch();
    bar->addWidget(openInBrowserButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(bar);
    layout->addWidget(page, 1);
    library.captions().addCaption(112, classLabel);
    library.captions().addCaption(117, heading);

    connect(zeroLoansButton, &QPushButton::clicked, this, &ListsPanel::zeroLoans);
    connect(openInBrowserButton, &QPushButton::clicked, this,
            [this] { m_library.opener().openFile(m_pagePath); });
}

void ListsPanel::prepare() {
    runGuarded(m_library.prompter(), [this] {
        Statement classes(m_library.db(),
                          QStringLiteral("SELECT DISTINCT Classe FROM Emprunteurs "
                                         "WHERE Classe <> '' ORDER BY Classe COLLATE FR"));
        classChoice->clear();
        while (classes.next())
            classChoice->addItem(classes.text(0));
        classChoice->setCurrentText(m_library.listsClass());
    });
}

void ListsPanel::zeroLoans() {
    runGuarded(m_library.prompter(), [this] {
        m_library.setListsClass(classChoice->currentText().trimmed());
        ZeroLoans list(m_library);
        list.write(m_library.listsClass()).check();
        showPage(list.pagePath());
        m_library.prompter().info(list.doneMessage());
    });
}

void ListsPanel::showPage(const QString& path) {
    m_pagePath = path;
    page->setSearchPaths({QFileInfo(path).absolutePath()});
    page->setHtml(TextFile::read(path));
    openInBrowserButton->setEnabled(true);
}
