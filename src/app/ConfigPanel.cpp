/*
 * Builds the administrator's configuration screen and moves values between its widgets and the
 * Configuration model. The constructor lays groups out on a three-column grid and registers
 * translatable labels with the library's CaptionTable by number. It then pairs each editable
 * control with a Configuration field through bind(). prepare() fills those controls from
 * Configuration::current() and the read-only label figures straight from Settings. accept() reads
 * the controls back into a form keyed by field and gives it to Configuration::apply(); the panel
 * closes only when that returns Saved. Files in the edit list open in a text editor through the
 * library's Opener.
 */
#include "app/ConfigPanel.h"

#include "app/Configuration.h"
#include "core/AppPaths.h"
#include "core/Library.h"
#include "core/Opener.h"
#include "core/Prompter.h"
#include "ui/CaptionTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// Masked entry, used for the two login passwords, their confirmations, and the FTP and mail
// passwords.
QLineEdit* hidden(QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

// Label figures are shown but not edited here: read-only, with the arrow buttons removed. A stored
// value within ±9999 shows as it is, and QSpinBox clamps one outside that range to the bound.
QSpinBox* readOnlyNumber(QWidget* parent) {
    auto* box = new QSpinBox(parent);
    box->setRange(-9999, 9999);
    box->setReadOnly(true);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    return box;
}
} // namespace

ConfigPanel::ConfigPanel(Library& library, QWidget* parent) : Panel(parent), m_library(library) {
    setObjectName(QStringLiteral("ConfigPanel"));
    CaptionTable& captions = library.captions();
    auto* layout = new QGridLayout(this);

    // Builds one password box and writes its two new edits through the reference parameters, so
    // the member pointers are set before the bindings table reads them. Both groups share captions
    // 228 and 229 for their labels; only the group title number differs.
    auto passwordGroup = [&](int groupCaption, QLineEdit*& first, QLineEdit*& confirm,
                             const QString& title) {
        auto* group = new QGroupBox(title, this);
        auto* form = new QFormLayout(group);
        first = hidden(group);
        confirm = hidden(group);
        auto* enter = new QLabel(QStringLiteral("Veuillez entrer le nouveau mot de passe"), group);
        auto* again = new QLabel(QStringLiteral("Veuillez confirmer mot de passe"), group);
        form->addRow(enter, first);
        form->addRow(again, confirm);
        captions.addCaption(groupCaption, group);
        captions.addCaption(228, enter);
        captions.addCaption(229, again);
        return group;
    };
    layout->addWidget(passwordGroup(230, admin, adminConfirm,
                                    QStringLiteral("Changez le  mot de passe administrateur")),
                      0, 0);
    layout->addWidget(passwordGroup(227, teacher, teacherConfirm,
                                    QStringLiteral("Changez le  mot de passe enseignant")),
                      1, 0);
    // The reminder's visibility is set in prepare(), which shows it only while both stored
    // passwords are empty.
    passwordReminder = new QLabel(
        QStringLiteral("Aucun mot de passe n'est défini : choisissez-en deux avant de confier "
                       "l'ordinateur aux élèves."),
        this);
    passwordReminder->setWordWrap(true);
    passwordReminder->setStyleSheet(QStringLiteral("color: #a00000; font-weight: bold;"));
    layout->addWidget(passwordReminder, 2, 0);

    // None of these four controls appears in the bindings table. prepare() fills them from
    // Settings, and accept() never writes them back.
    auto* labels = new QGroupBox(QStringLiteral("Editeur code barres"), this);
    auto* labelForm = new QFormLayout(labels);
    columns = readOnlyNumber(labels);
    columnSpacing = readOnlyNumber(labels);
    lineSpacing = readOnlyNumber(labels);
    colour = new QLabel(labels);
    auto* columnsLabel = new QLabel(QStringLiteral("Nombre colonnes"), labels);
    auto* columnSpacingLabel = new QLabel(QStringLiteral("Espaces entre colonnes"), labels);
    auto* lineSpacingLabel = new QLabel(QStringLiteral(" Espace entre lignes"), labels);
    auto* colourLabel = new QLabel(QStringLiteral("Couleur code barres"), labels);
    labelForm->addRow(columnsLabel, columns);
    labelForm->addRow(columnSpacingLabel, columnSpacing);
    labelForm->addRow(lineSpacingLabel, lineSpacing);
    labelForm->addRow(colourLabel, colour);
    captions.addCaption(236, labels);
    captions.addCaption(237, columnsLabel);
    captions.addCaption(238, columnSpacingLabel);
    captions.addCaption(239, lineSpacingLabel);
    captions.addCaption(240, colourLabel);
    layout->addWidget(labels, 3, 0);

    auto* sources = new QGroupBox(QStringLiteral("Bases de données parcourues"), this);
    auto* sourceList = new QVBoxLayout(sources);
    amazon = new QCheckBox(QStringLiteral("Amazon"), sources);
    sharedBase = new QCheckBox(QStringLiteral("PretalisBase"), sources);
    decitre = new QCheckBox(QStringLiteral("Decitre"), sources);
    bookFinder = new QCheckBox(QStringLiteral("BookFinder"), sources);
    dialogues = new QCheckBox(QStringLiteral("Librairie Dialogues"), sources);
    chasseLivre = new QCheckBox(QStringLiteral("ChasseLivre"), sources);
    bnf = new QCheckBox(QStringLiteral("BnF (catalogue général)"), sources);
    openLibrary = new QCheckBox(QStringLiteral("Open Library"), sources);
    googleBooks = new QCheckBox(QStringLiteral("Google Books"), sources);
    accesIE = new QCheckBox(QStringLiteral("Accès Internet par IE"), sources);
    // This loop only sets the order on screen; the bindings table below decides which field each
    // box stores.
    for (QCheckBox* box : {amazon, sharedBase, decitre, bookFinder, dialogues, chasseLivre, bnf,
                           openLibrary, googleBooks, accesIE})
        sourceList->addWidget(box);
    captions.addCaption(242, sources);
    // The sources group spans rows 0 and 1 of the middle column, beside the two password groups.
    layout->addWidget(sources, 0, 1, 2, 1);

    // The general group has no title. validateReturns is the one box in it given no caption
    // number.
    auto* general = new QGroupBox(this);
    auto* generalForm = new QFormLayout(general);
    animation = new QCheckBox(QStringLiteral("Effet animation  "), general);
    validateAuto = new QCheckBox(QStringLiteral("Validation automatique"), general);
    validateReturns = new QCheckBox(QStringLiteral("Traitement par lots validation auto"), general);
    shareImages = new QCheckBox(QStringLiteral("Partager les images scannées"), general);
    loanDuration = new QComboBox(general);
    // This first fill is replaced on every prepare() by showLoanDuration, which rebuilds the list.
    loanDuration->addItems(Configuration::loanDurations());
    auto* durationLabel = new QLabel(QStringLiteral(" Durée du prêt par défaut "), general);
    generalForm->addRow(animation);
    generalForm->addRow(validateAuto);
    generalForm->addRow(validateReturns);
    generalForm->addRow(shareImages);
    generalForm->addRow(durationLabel, loanDuration);
    captions.addCaption(224, animation);
    captions.addCaption(226, validateAuto);
    captions.addCaption(244, shareImages);
    captions.addCaption(241, durationLabel);
    layout->addWidget(general, 2, 1, 2, 1);

    auto* site = new QGroupBox(QStringLiteral("Connexion à votre site web"), this);
    auto* siteForm = new QFormLayout(site);
    ftpPage = new QLineEdit(site);
    ftpHost = new QLineEdit(site);
    ftpUser = new QLineEdit(site);
    ftpPassword = hidden(site);
    auto* pageLabel = new QLabel(QStringLiteral("Adresse de la page à mettre à jour  (Ex : la page "
                                                "des livres sortis : /Livres_Sortis.html)"),
                                 site);
    pageLabel->setWordWrap(true);
    auto* hostLabel = new QLabel(QStringLiteral("Hôte"), site);
    auto* userLabel = new QLabel(QStringLiteral("Identifiant client ftp"), site);
    auto* passwordLabel = new QLabel(QStringLiteral("Mot de passe  client ftp"), site);
    siteForm->addRow(pageLabel);
    siteForm->addRow(ftpPage);
    siteForm->addRow(hostLabel, ftpHost);
    siteForm->addRow(userLabel, ftpUser);
    siteForm->addRow(passwordLabel, ftpPassword);
    captions.addCaption(231, site);
    captions.addCaption(232, pageLabel);
    captions.addCaption(233, hostLabel);
    captions.addCaption(234, userLabel);
    captions.addCaption(235, passwordLabel);
    layout->addWidget(site, 0, 2);

    auto* mail = new QGroupBox(QStringLiteral("Mails groupés"), this);
    auto* mailForm = new QFormLayout(mail);
    mailSender = new QLineEdit(mail);
    mailPassword = hidden(mail);
    smtpServer = new QLineEdit(mail);
    mailForm->addRow(QStringLiteral("Adresse d'envoi"), mailSender);
    mailForm->addRow(QStringLiteral("Mot de passe"), mailPassword);
    mailForm->addRow(QStringLiteral("Serveur SMTP"), smtpServer);
    // The mail group registers no caption numbers with the table, unlike the other groups.
    layout->addWidget(mail, 1, 2);

    auto* edit = new QGroupBox(QStringLiteral("Editer les fichiers texte de configuration"), this);
    auto* editList = new QVBoxLayout(edit);
    files = new QListWidget(edit);
    // Each name is resolved in the data folder by editFile. The list is fixed and shows every
    // entry whether or not the file exists yet; existence is checked only on activation.
    files->addItems({"GENRE.TXT", "GENRE_AUTRE_SUPPORT.TXT", "TYPE.TXT", "TYPE_AUTRE_SUPPORT.TXT",
                     "le_saviez_vous.txt", "Dewey_glossaire.csv", "Editeurs_mini3.csv",
                     "Journal.csv"});
    editList->addWidget(files);
    // Activation only: a double-click would otherwise open the file twice.
    connect(files, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { editFile(item->text()); });
    layout->addWidget(edit, 2, 2, 2, 1);

    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("ConfigOk"));
    auto* cancelButton = new QPushButton(QStringLiteral("Annuler"), this);
    cancelButton->setObjectName(QStringLiteral("ConfigCancel"));
    // Only the cancel button gets a caption number; the OK text is set only here.
    captions.addCaption(245, cancelButton);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons, 4, 0, 1, 3);
    // OK runs accept(), which can leave the panel open. Cancel is connected after the bindings and
    // closes the panel without saving.
    connect(ok, &QPushButton::clicked, this, &ConfigPanel::accept);
    using F = Configuration::Field;
    // Ties each field to a widget created above, so it must come after every widget exists. A
    // control left out of this table is neither filled by prepare() nor read by accept().
    const std::pair<F, QWidget*> controls[] = {
        {F::Admin, admin},
        {F::AdminConfirm, adminConfirm},
        {F::Teacher, teacher},
        {F::TeacherConfirm, teacherConfirm},
        {F::Animation, animation},
        {F::Amazon, amazon},
        {F::ChasseLivre, chasseLivre},
        {F::BookFinder, bookFinder},
        {F::SharedBase, sharedBase},
        {F::Dialogues, dialogues},
        {F::Decitre, decitre},
        {F::BnF, bnf},
        {F::OpenLibrary, openLibrary},
        {F::GoogleBooks, googleBooks},
        {F::AccesIE, accesIE},
        {F::ShareImages, shareImages},
        {F::ValidateAuto, validateAuto},
        {F::ValidateReturns, validateReturns},
        {F::LoanDuration, loanDuration},
        {F::FtpPage, ftpPage},
        {F::FtpHost, ftpHost},
        {F::FtpUser, ftpUser},
        {F::FtpPassword, ftpPassword},
        {F::MailSender, mailSender},
        {F::MailPassword, mailPassword},
        {F::SmtpServer, smtpServer},
    };
    for (const auto& [field, control] : controls)
        bind(field, control);
    connect(cancelButton, &QPushButton::clicked, this, &ConfigPanel::cancel);
}

// Reloads stored values each time the panel is shown, which also discards anything typed before a
// cancel.
void ConfigPanel::prepare() {
    const Configuration::Form form = Configuration(m_library).current();
    // The loop walks Configuration::bindings(), not m_controls. A binding whose field has no
    // control gets nullptr from value(), and every branch below skips it.
    for (const Configuration::Binding& b : Configuration::bindings()) {
        QWidget* control = m_controls.value(b.field);
        const QVariant value = form.value(b.field);
        if (auto* box = qobject_cast<QCheckBox*>(control))
            box->setChecked(value.toBool());
        else if (auto* edit = qobject_cast<QLineEdit*>(control))
            edit->setText(value.toString());
        else if (control == loanDuration)
            showLoanDuration(value.toString());
    }
    const Settings& s = m_library.settings();
    columns->setValue(s.labelColumns);
    columnSpacing->setValue(s.labelColumnSpacing);
    lineSpacing->setValue(s.labelLineSpacing);
    colour->setText(Settings::colourText(s.labelColour));
    colour->setStyleSheet(QStringLiteral("color: %1;").arg(s.labelColour.name()));
    passwordReminder->setVisible(s.adminPassword.isEmpty() && s.teacherPassword.isEmpty());
}

// Clearing first drops an extra entry left by an earlier call. For example, stored "15 jours" is
// missing from the list, so it is appended and selected. An empty value selects "7 jours", which
// is appended in the same way if loanDurations() lacks it.
void ConfigPanel::showLoanDuration(const QString& stored) {
    // A stored duration outside the list ("15 jours") is shown and kept as it is; none yet
    // shows the usual week.
    loanDuration->clear();
    loanDuration->addItems(Configuration::loanDurations());
    const QString shown = stored.isEmpty() ? QStringLiteral("7 jours") : stored;
    if (loanDuration->findText(shown) < 0)
        loanDuration->addItem(shown);
    loanDuration->setCurrentIndex(loanDuration->findText(shown));
}

// Builds the form from every bound control by widget type. The combo box gives its current text,
// so a kept non-list duration is saved unchanged.
void ConfigPanel::accept() {
    Configuration::Form form;
    for (auto it = m_controls.begin(); it != m_controls.end(); ++it) {
        if (auto* box = qobject_cast<QCheckBox*>(it.value()))
            form.insert(it.key(), box->isChecked());
        else if (auto* edit = qobject_cast<QLineEdit*>(it.value()))
            form.insert(it.key(), edit->text());
        else if (auto* choice = qobject_cast<QComboBox*>(it.value()))
            form.insert(it.key(), choice->currentText());
    }
    // On a mismatched or unstorable password, only that pair is cleared and refocused, and the
    // other fields keep what was typed. The empty-password and NotStored results leave everything
    // as typed. In every case but Saved the panel stays open.
    switch (Configuration(m_library).apply(form)) {
    case Configuration::Result::AdminMismatch:
    case Configuration::Result::AdminUnstorable:
        admin->clear();
        adminConfirm->clear();
        admin->setFocus();
        return;
    case Configuration::Result::TeacherMismatch:
    case Configuration::Result::TeacherUnstorable:
        teacher->clear();
        teacherConfirm->clear();
        teacher->setFocus();
        return;
    case Configuration::Result::AdminEmpty:
    case Configuration::Result::TeacherEmpty:
    case Configuration::Result::NotStored:
        return;
    case Configuration::Result::Saved:
        // Hidden first, so receivers of closed() see the panel already gone.
        hide();
        emit closed();
        return;
    }
}

// Nothing is written. The controls keep their edits until the next prepare() reloads them.
void ConfigPanel::cancel() {
    hide();
    emit closed();
}

// The name is resolved with the library's paths. An absent file gets a warning through the
// prompter; nothing is created and no editor opens.
void ConfigPanel::editFile(const QString& name) {
    const QString path = m_library.paths().path(name);
    if (!QFileInfo::exists(path)) {
        m_library.prompter().warn(QStringLiteral("Le fichier %1 n'existe pas encore.").arg(name));
        return;
    }
    m_library.opener().openInTextEditor(path);
}
