/*
 * Runs the yearly pupil import from a panel where one of three modes is picked, and from a shared
 * function that other callers can drive with their own preview. The radio buttons store the chosen
 * mode in the Library for the session, and prepare() reads it back, so prepare() must run before
 * the panel is shown. importBorrowers shows the notices, refuses a numbers restart the table
 * cannot take, asks for and reads the file, plans without writing, passes the plan to the preview,
 * asks again on a mass removal, and then applies the plan in one guarded call. The panel emits
 * imported() only when that call returns true.
 */
#include "borrowers/PupilImportPanel.h"

#include "core/AppPaths.h"
#include "core/Library.h"
#include "core/Opener.h"
#include "core/Prompter.h"
#include "core/TextIds.h"
#include "ui/CaptionTable.h"
#include "ui/Guarded.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {
using Mode = PupilImport::Mode;
} // namespace

PupilImportPanel::PupilImportPanel(Library& library, QWidget* parent)
    : Panel(parent), m_library(library) {
    setObjectName(QStringLiteral("PupilImportPanel"));
    page = new QTextBrowser(this);
    // A click on a link in the instructions does not load it into this page.
    page->setOpenLinks(false);
    importButton =
        new QPushButton(QStringLiteral("Importer les élèves (CSVExtraction.csv) "), this);
    helpButton = new QPushButton(QStringLiteral("Comment choisir l'importation ?"), this);
    auto* modes = new QGroupBox(QStringLiteral("Configuration"), this);
    auto* modeList = new QVBoxLayout(modes);
    continueMode =
        new QRadioButton(QStringLiteral("Les N° se suivent d'une année à l'autre "), modes);
    restartMode = new QRadioButton(QStringLiteral("Les N° redémarrent avec 1"), modes);
    updateMode = new QRadioButton(
        QStringLiteral("Ajouter les nouveaux et modifier les classes des anciens élèves"), modes);
    updateMode->setToolTip(QStringLiteral("Permet de ne refaire que les nouvelles cartes"));
    const QList<QRadioButton*> choices = {continueMode, restartMode, updateMode};
    // The index i is the stored mode number: 0 for Continue, 1 for Restart and 2 for Update, the
    // same order as the enum and as the list that prepare() reads back.
    for (int i = 0; i < choices.size(); ++i) {
        modeList->addWidget(choices[i]);
        // The choice lasts for the session; other features read it.
        connect(choices[i], &QRadioButton::toggled, this, [this, i](bool on) {
            // Switching buttons also emits toggled(false) for the button being unchecked; only the
            // one turning on stores a value, so each change writes once.
            if (on)
                m_library.setPupilImportMode(i);
        });
    }
    auto* left = new QVBoxLayout;
    left->addWidget(importButton);
    left->addWidget(helpButton);
    left->addWidget(modes);
    left->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addWidget(page, 1);

    connect(helpButton, &QPushButton::clicked, this, [this] {
        m_library.opener().openFile(m_library.paths().path(
            QStringLiteral("%1/Astuce_choisir_importation.htm").arg(AppPaths::DocumentationDir)));
    });
    connect(importButton, &QPushButton::clicked, this, [this] {
        // When no button is checked, the import falls back to Continue.
        const Mode mode = updateMode->isChecked()    ? Mode::Update
                          : restartMode->isChecked() ? Mode::Restart
                                                     : Mode::Continue;
        // The panel's own preview is the dialog below; imported() follows only a plan that was
        // applied and changed something.
        if (importBorrowers(m_library, this, false, mode, [this](const PupilImport::Plan& plan) {
                return showImportPreview(this, plan);
            }))
            emit imported();
    });
}

void PupilImportPanel::prepare() {
    const QList<QRadioButton*> choices = {continueMode, restartMode, updateMode};
    // value() with a default checks Continue for a stored mode outside 0 to 2 instead of indexing
    // out of range; setChecked then fires toggled, so, for example, a stored 5 is written back as
    // 0.
    choices.value(m_library.pupilImportMode(), continueMode)->setChecked(true);
    const QString instructions = m_library.paths().path(
        QStringLiteral("%1/Importer_eleves.html").arg(AppPaths::PupilImportDir));
    // The page is loaded again on every prepare(), so edits to the instructions file show the next
    // time the panel opens.
    page->setSource(QUrl::fromLocalFile(instructions));
}

bool importBorrowers(Library& library, QWidget*, bool textFile, PupilImport::Mode mode,
                     const std::function<bool(const PupilImport::Plan&)>& preview) {
    Prompter& prompter = library.prompter();
    const Texts& texts = library.texts();
    // A borrowers' text file always continues the numbering, whatever mode was passed in.
    if (textFile) {
        prompter.info(texts.a(A96) + QLatin1Char('\n') + texts.a(A97));
        mode = Mode::Continue;
    } else {
        prompter.info(texts.a(A90) + QLatin1Char('\n') + texts.a(A91) + QLatin1Char('\n') +
                      texts.a(A92));
        // "Known pupils keep their number": only true when the numbers are kept.
        if (mode == Mode::Update)
            prompter.info(texts.a(A94));
    }
    PupilImport import(library.db());
    // Numbers restart only on an (almost) empty table: said before any file is asked for.
    if (mode == Mode::Restart && !import.canRestart()) {
        prompter.warn(texts.a(A95));
        return false;
    }
    const QString name =
        prompter.chooseFile(textFile ? QStringLiteral("Importer Emprunteur .TXT")
                                     : QStringLiteral("Importer les élèves (CSVExtraction.csv)"),
                            library.paths().dataDir(),
                            textFile ? QStringLiteral("Fichier texte (*.txt *.TXT);;Tous (*)")
                                     : QStringLiteral("Base Eleves (*.csv *.CSV);;Tous (*)"));
    // An empty name means the file chooser was cancelled; nothing has been written.
    if (name.isEmpty())
        return false;
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        prompter.error(
            QStringLiteral("Le fichier %1 ne peut pas être lu : %2").arg(name, file.errorString()));
        return false;
    }
    // The whole file is read into memory; the parser is chosen by the file kind, and its error
    // text is shown as it comes.
    const QByteArray bytes = file.readAll();
    const PupilFile::Read read = textFile ? PupilFile::textFile(bytes) : PupilFile::pupils(bytes);
    if (!read.ok) {
        prompter.error(read.error);
        return false;
    }
    // Planning only reads the database, so any of the returns that follow leaves the borrowers as
    // they were.
    PupilImport::Plan plan = import.plan(mode, read);
    // plan() does not know the file kind, so it is set here, before the preview and the done
    // message read it.
    plan.textFile = textFile;
    // Annuler in the preview ends the import before anything is written.
    if (!preview(plan))
        return false;
    // A partial export would remove most borrowers: asked again, Cancel by default.
    if (plan.massRemoval() &&
        !prompter.confirm(QStringLiteral("Cet import va supprimer %1 emprunteurs sur %2. "
                                         "Supprimer quand même ?")
                              .arg(plan.removed.size())
                              .arg(plan.stored),
                          QStringLiteral("Import des élèves"), false))
        return false;
    // apply runs inside runGuarded; when it reports failure, the cards setting and the done
    // message below are skipped.
    const bool applied = runGuarded(prompter, [&] { import.apply(plan); });
    if (!applied)
        return false;
    if (mode == Mode::Update)
        library.setCardsShowClass(false); // new cards only: the class is known to the teacher
    prompter.info(plan.doneMessage());
    // A plan that changes nothing still shows its done message, but it returns false so the window
    // is not refreshed.
    return plan.writes();
}

bool showImportPreview(QWidget* parent, const PupilImport::Plan& plan) {
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Ce que l'import va faire"));
    auto* layout = new QVBoxLayout(&dialog);
    const QString heading = plan.heading();
    // The red warning is placed above the summary, and it is shown in the window before the
    // separate confirmation that importBorrowers asks for.
    if (plan.massRemoval()) {
        auto* warning = new QLabel(plan.massRemovalWarning(), &dialog);
        warning->setObjectName(QStringLiteral("massRemovalWarning"));
        // The text is plain so that names read from the file are never taken as rich text.
        warning->setTextFormat(Qt::PlainText);
        warning->setWordWrap(true);
        warning->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
        layout->addWidget(warning);
    }
    // Without a heading, the label holds the summary alone, with no blank first line.
    auto* summary = new QLabel(
        heading.isEmpty() ? plan.summary() : heading + QLatin1Char('\n') + plan.summary(), &dialog);
    summary->setTextFormat(Qt::PlainText);
    summary->setWordWrap(true);
    // The details are read-only but selectable, one line for each borrower or ignored file line.
    auto* details = new QPlainTextEdit(plan.details().join(QLatin1Char('\n')), &dialog);
    details->setReadOnly(true);
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(QStringLiteral("Importer"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(summary);
    layout->addWidget(details, 1);
    layout->addWidget(buttons);
    dialog.resize(640, 480);
    // Closing the window counts as Annuler, because exec() then returns Rejected.
    return dialog.exec() == QDialog::Accepted;
}
