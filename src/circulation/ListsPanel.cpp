/*
 * Builds the lists panel. A class choice and three boxes make up a LoanLists::Filter; each list
 * button writes its files, shows the page in the browser pane and lets it be printed or opened
 * outside. prepare fills the class list and the mail settings. filter stores the class in the
 * library before any list is written, so the next prepare puts it back. Reminders go through
 * OverdueReminders with a confirmation dialog, and the out page with pictures can be sent by FTP
 * after it is written. Every action runs inside runGuarded with the library's prompter.
 */
#include "circulation/ListsPanel.h"

#include "circulation/OverdueReminders.h"
#include "circulation/ZeroLoans.h"
#include "core/Background.h"
#include "core/FtpUpload.h"
#include "core/Library.h"
#include "core/Opener.h"
#include "core/Prompter.h"
#include "core/TextFile.h"
#include "core/TextIds.h"
#include "db/Statement.h"
#include "ui/CaptionTable.h"
#include "ui/Guarded.h"
#include "ui/WindowProgress.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {
using Kind = LoanLists::Kind;
} // namespace

ListsPanel::ListsPanel(Library& library, QWidget* parent) : Panel(parent), m_library(library) {
    setObjectName(QStringLiteral("ListsPanel"));
    CaptionTable& captions = library.captions();
    auto* heading = new QLabel(QStringLiteral(" Listes "), this);
    QFont big = heading->font();
    // The heading is four points larger than the panel's default font.
    big.setPointSize(big.pointSize() + 4);
    heading->setFont(big);
    auto* classLabel = new QLabel(QStringLiteral("Classes"), this);
    classChoice = new QComboBox(this);
    // The choice is editable, so a class missing from the list can be typed. filter and zeroLoans
    // read its current text, trimmed.
    classChoice->setEditable(true);
    classChoice->setToolTip(
        QString::fromUtf8("Sélectionnez une classe pour réduire le nombre de résultats"));
    classChoice->setMinimumWidth(160);
    zeroLoansButton = new QPushButton(QStringLiteral("0 livre"), this);

    borrowerBox = new QLineEdit(this);
    titleBox = new QLineEdit(this);
    numberBox = new QLineEdit(this);
    auto* boxes = new QFormLayout;
    // Each box's label is registered in the caption table under its index before the row is added
    // to the form.
    const QList<QPair<int, QPair<QString, QLineEdit*>>> labelled = {
        {114, {QString::fromUtf8("N° Emprunteur"), borrowerBox}},
        {113, {QStringLiteral("Titre livre"), titleBox}},
        {115, {QString::fromUtf8("N° livre"), numberBox}}};
    for (const auto& [index, pair] : labelled) {
        auto* label = new QLabel(pair.first, this);
        captions.addCaption(index, label);
        boxes->addRow(label, pair.second);
    }

    outPicturesButton = new QPushButton(QStringLiteral("Livres sortis + Images"), this);
    outTextButton = new QPushButton(QStringLiteral("Liste des livres sortis texte"), this);
    overduePicturesButton =
        new QPushButton(QString::fromUtf8("Livres en retard + Images (mails groupés)"), this);
    overdueTextButton = new QPushButton(
        QString::fromUtf8("Liste des retours en retard texte (mails groupés)"), this);
    overdueTextButton->setToolTip(QString::fromUtf8("Cliquez ici pour mails groupés"));
    remindersButton =
        new QPushButton(QString::fromUtf8("Envoi des mails pour retard groupé"), this);
    webUpdate = new QCheckBox(QString::fromUtf8("Mise à jour pages Web"), this);
    webUpdate->setToolTip(
        QString::fromUtf8("Vous devez donner les coordonnées dans configuration"));
    captions.addCaption(108, outPicturesButton);
    captions.addHint(109, outTextButton);
    captions.addCaption(110, overduePicturesButton);
    captions.addHint(111, overdueTextButton);
    captions.addCaption(116, webUpdate);

    auto* account = new QGroupBox(
        QString::fromUtf8("Paramètres pour votre compte email ci dessous (à fixer dans "
                          "configuration)"),
        this);
    auto* accountForm = new QFormLayout(account);
    mailAddress = new QLabel(account);
    mailPassword = new QLabel(account);
    smtpServer = new QLabel(account);
    accountForm->addRow(QStringLiteral("Adresse mail"), mailAddress);
    accountForm->addRow(QStringLiteral("Mot de passe"), mailPassword);
    accountForm->addRow(QStringLiteral("Smtp"), smtpServer);

    auto* help = new QLabel(
        QString::fromUtf8("Les pages s'affichent ci-dessous : « Imprimer » les imprime (ou les "
                          "enregistre en PDF), « Ouvrir dans le navigateur » les montre dans "
                          "votre navigateur. Elles sont enregistrées dans le dossier de données "
                          "sous les noms Livres_Sortis.html et Livres_Retard.html."),
        this);
    help->setWordWrap(true);

    printButton = new QPushButton(QStringLiteral("Imprimer"), this);
    openInBrowserButton = new QPushButton(QStringLiteral("Ouvrir dans le navigateur"), this);
    // Print and open stay disabled until showPage has loaded a page, so m_pagePath always names a
    // shown page when they run.
    printButton->setEnabled(false);
    openInBrowserButton->setEnabled(false);
    page = new QTextBrowser(this);
    // Links are not followed inside the pane; anchorClicked hands each one to the library's
    // opener.
    page->setOpenLinks(false);

    auto* bar = new QHBoxLayout;
    bar->addWidget(classLabel);
    bar->addWidget(classChoice);
    bar->addWidget(zeroLoansButton);
    bar->addStretch();
    auto* buttons = new QGridLayout;
    buttons->addWidget(outPicturesButton, 0, 0);
    buttons->addWidget(outTextButton, 0, 1);
    buttons->addWidget(overduePicturesButton, 1, 0);
    buttons->addWidget(overdueTextButton, 1, 1);
    buttons->addWidget(webUpdate, 2, 0);
    buttons->addWidget(remindersButton, 2, 1);
    auto* left = new QVBoxLayout;
    left->addLayout(bar);
    left->addLayout(boxes);
    left->addLayout(buttons);
    left->addWidget(account);
    left->addWidget(help);
    left->addStretch();
    auto* pageTools = new QHBoxLayout;
    pageTools->addStretch();
    pageTools->addWidget(printButton);
    pageTools->addWidget(openInBrowserButton);
    auto* right = new QVBoxLayout;
    right->addWidget(page, 1);
    right->addLayout(pageTools);
    auto* body = new QHBoxLayout;
    // The left column gets two parts of the width and the page three.
    body->addLayout(left, 2);
    body->addLayout(right, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(body, 1);
    captions.addCaption(112, classLabel);
    captions.addCaption(117, heading);

    connect(zeroLoansButton, &QPushButton::clicked, this, &ListsPanel::zeroLoans);
    connect(outPicturesButton, &QPushButton::clicked, this,
            [this] { writeList(Kind::OutPictures); });
    connect(outTextButton, &QPushButton::clicked, this, [this] { writeList(Kind::OutText); });
    connect(overduePicturesButton, &QPushButton::clicked, this,
            [this] { writeList(Kind::OverduePictures); });
    connect(overdueTextButton, &QPushButton::clicked, this,
            [this] { writeList(Kind::OverdueText); });
    connect(remindersButton, &QPushButton::clicked, this, &ListsPanel::sendReminders);
    // Opens the file of the last page shown, kept in m_pagePath by showPage.
    connect(openInBrowserButton, &QPushButton::clicked, this,
            [this] { m_library.opener().openFile(m_pagePath); });
    connect(page, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& url) { m_library.opener().openUrl(url); });
    connect(printButton, &QPushButton::clicked, this, [this] {
        QPrinter printer;
        // Printing goes through the standard print dialog; cancelling it prints nothing.
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() == QDialog::Accepted)
            page->print(&printer);
    });
}

void ListsPanel::prepare() {
    runGuarded(m_library.prompter(), [this] {
        // Empty classes are left out and each class appears once. The list is rebuilt on every
        // call.
        Statement classes(m_library.db(),
                          QStringLiteral("SELECT DISTINCT Classe FROM Emprunteurs "
                                         "WHERE Classe <> '' ORDER BY Classe COLLATE FR"));
        classChoice->clear();
        while (classes.next())
            classChoice->addItem(classes.text(0));
        // On an editable combo this sets the text even when the stored class is not among the
        // rows.
        classChoice->setCurrentText(m_library.listsClass());
    });
    const Settings& settings = m_library.settings();
    mailAddress->setText(settings.mailSender);
    // The password is never shown: only whether there is one.
    mailPassword->setText(settings.mailPassword.isEmpty() ? QStringLiteral("(vide)")
                                                          : QString::fromUtf8("(renseigné)"));
    smtpServer->setText(settings.smtpServer);
}

LoanLists::Filter ListsPanel::filter() {
    // The class is trimmed and stored in the library, then read back into the filter. Borrower,
    // title and number go in as typed, for prepare to handle.
    m_library.setListsClass(classChoice->currentText().trimmed());
    return {m_library.listsClass(), borrowerBox->text(), titleBox->text(), numberBox->text()};
}

void ListsPanel::zeroLoans() {
    runGuarded(m_library.prompter(), [this] {
        m_library.setListsClass(classChoice->currentText().trimmed());
        // "0 livre" needs a class. Without one, the user is warned, focus returns to the choice
        // and nothing is written.
        if (m_library.listsClass().isEmpty()) {
            m_library.prompter().warn(ZeroLoans::noClassMessage());
            classChoice->setFocus();
            return;
        }
        ZeroLoans list(m_library);
        // The page and the message follow only after check() on the write's outcome has run.
        list.write(m_library.listsClass()).check();
        showPage(list.pagePath());
        m_library.prompter().info(list.doneMessage());
    });
}

void ListsPanel::writeList(Kind kind) {
    runGuarded(m_library.prompter(), [this, kind] {
        Prompter& prompter = m_library.prompter();
        LoanLists::Filter chosen = filter();
        // prepare can refuse the filter, in which case its message is shown and nothing is
        // written. It can also rewrite the filter, which is why the two boxes are then refilled
        // from it.
        if (const Outcome read = LoanLists::prepare(chosen); !read) {
            prompter.warn(read.text());
            return;
        }
        // What a scanner typed is shown repaired.
        borrowerBox->setText(chosen.borrower);
        numberBox->setText(chosen.number);
        LoanLists lists(m_library);
        lists.write(kind, chosen).check();
        showPage(lists.pagePath(kind));
        prompter.info(lists.doneMessage(kind));
        // Only the two text lists have a CSV file. It is opened only when the prompter's confirm
        // with the B9 text and the "Excel" choice returns true.
        if (kind == Kind::OutText || kind == Kind::OverdueText) {
            const QString file =
                kind == Kind::OutText ? lists.outCsvPath() : lists.overdueCsvPath();
            if (prompter.confirm(m_library.texts().b(B9), QStringLiteral("Excel")))
                m_library.opener().openFile(file);
        }
        // The web upload applies only to the out list with pictures, and only when the box is
        // ticked. What is sent is the file at outPicturesPagePath.
        if (kind == Kind::OutPictures && webUpdate->isChecked())
            uploadPage(lists.outPicturesPagePath());
    });
}

void ListsPanel::uploadPage(const QString& path) {
    const Settings& settings = m_library.settings();
    // Without a page name, or with FTP turned off in the settings, nothing is sent and nothing is
    // said.
    if (settings.ftpPage.trimmed().isEmpty() || !settings.ftp)
        return; // nothing to send it to
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_library.prompter().error(
            QStringLiteral("La page %1 ne peut pas être lue : %2").arg(path, file.errorString()));
        return;
    }
    FtpTarget target;
    target.host = settings.ftpHost;
    target.user = settings.ftpUser;
    target.password = settings.ftpPassword;
    target.remoteName = settings.ftpPage.trimmed();
    // The whole page is read into memory first. The background task then uses only target and
    // bytes, both captured by reference and still alive when runAside returns.
    const QByteArray bytes = file.readAll();
    WindowProgress progress(this);
    progress.begin(QStringLiteral("Envoi de la page sur le site de l'école"), 0);
    const Outcome sent =
        runAside([&target, &bytes] { return FtpUpload::put(target, bytes); }, &progress);
    progress.finish();
    // The page stays here whatever happens on the server.
    if (!sent)
        m_library.prompter().error(sent.text());
}

void ListsPanel::sendReminders() {
    runGuarded(m_library.prompter(), [this] {
        // The same filter handling as writeList: the class is stored, and a refused filter stops
        // everything with a warning.
        LoanLists::Filter chosen = filter();
        if (const Outcome read = LoanLists::prepare(chosen); !read) {
            m_library.prompter().warn(read.text());
            return;
        }
        WindowProgress progress(this);
        // run receives confirmReminders as its question, so the dialog decides whether anything is
        // sent. progress stays alive until run returns.
        OverdueReminders(m_library).run(
            chosen, [this](const OverdueReminders::Plan& plan) { return confirmReminders(plan); },
            &progress);
    });
}

bool ListsPanel::confirmReminders(const OverdueReminders::Plan& plan) {
    // The dialog is modal and lives on the stack; its layout and widgets are its children and go
    // with it.
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Rappels des livres en retard"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* summary =
        new QLabel(QStringLiteral("%1 mail(s) vont partir :").arg(plan.reminders.size()), &dialog);
    auto* details = new QPlainTextEdit(plan.preview().join(QLatin1Char('\n')), &dialog);
    details->setReadOnly(true);
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(QStringLiteral("Envoyer"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(summary);
    layout->addWidget(details, 1);
    layout->addWidget(buttons);
    dialog.resize(640, 420);
    // Only "Envoyer" accepts. "Annuler" or closing the window returns false.
    return dialog.exec() == QDialog::Accepted;
}

void ListsPanel::showPage(const QString& path) {
    m_pagePath = path;
    QFile file(path);
    // A file that cannot be opened shows an empty page instead of failing, and the buttons are
    // still enabled.
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    // Relative pictures (covers, photos) are found from the data folder.
    page->document()->setBaseUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath() + '/'));
    page->setSearchPaths({QFileInfo(path).absolutePath()});
    // The bytes are decoded as CP-1252 before being set as HTML.
    page->setHtml(TextFile::decodeCp1252(bytes));
    // From here on, print and open work on the page just shown.
    openInBrowserButton->setEnabled(true);
    printButton->setEnabled(true);
}
