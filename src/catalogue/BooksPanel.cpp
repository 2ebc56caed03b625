/*
 * Widget side of new-book entry: the constructor builds three tabs (the record table, the
 * complements with the latest cover and place, the essential entry form), the persistent fields
 * under them and a strip of six covers. All decisions sit in `m_entry`: `pull` copies every widget
 * into its state, `step` runs an action through `m_input` between a `pull` and a `push`, and
 * `follow` carries out the `Next` the action returned (queued save, next ISBN, return desk, loan
 * desk). The entry can also call back on its own, through the reader (`pull`), the listener
 * (`push` then `follow`) and the cover view. The look-up is either given or an owned
 * `LookupChain`; only a chain feeds the wait panel and the trace box.
 */
#include "catalogue/BooksPanel.h"

#include "catalogue/LookupChain.h"

#include "core/AppPaths.h"
#include "core/Library.h"
#include "core/Opener.h"
#include "core/Prompter.h"
#include "core/TextIds.h"
#include "ui/BarcodeView.h"
#include "ui/CaptionTable.h"
#include "ui/PictureLabel.h"
#include "ui/ScanBurstFilter.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
using Focus = NewBookEntry::Focus;

// Only a changed text is set, so a field `push` leaves alone keeps its cursor position and
// selection.
void setText(QLineEdit* field, const QString& text) {
    if (field->text() != text)
        field->setText(text);
}

// The combo boxes here are editable, so the state's text goes in as the edit text, whether or not
// it is in the list.
void setChoice(QComboBox* box, const QString& text) {
    if (box->currentText() != text)
        box->setEditText(text);
}

// A null `background` clears the style sheet; the sheet is set only when it differs, since `push`
// calls this on every refresh.
void colour(QWidget* field, const char* background) {
    const QString sheet =
        background ? QStringLiteral("QLineEdit { background: %1; }").arg(QLatin1String(background))
                   : QString();
    if (field->styleSheet() != sheet)
        field->setStyleSheet(sheet);
}

// The help balloons: a title line, then the text.
QString balloon(const QString& text) {
    return QStringLiteral("AIDE \n") + text;
}
} // namespace

// `m_ownLookup` is built only when no look-up is given, and `m_entry` takes `*m_ownLookup` in that
// case; this needs `m_ownLookup` to be declared before `m_entry`, as members are built in
// declaration order.
BooksPanel::BooksPanel(Library& library, QWidget* parent, BookLookup* lookup)
    : Panel(parent), m_library(library),
      m_ownLookup(lookup ? nullptr : std::make_unique<LookupChain>(library)),
      m_entry(library, lookup ? *lookup : *m_ownLookup), m_input(this),
      m_burst(new ScanBurstFilter(this)) {
    setObjectName(QStringLiteral("BooksPanel"));
    setAutoFillBackground(true);
    CaptionTable& captions = library.captions();

    tabs = new QTabWidget(this);
    auto* table = new QWidget;
    auto* tableLayout = new QVBoxLayout(table);
    // The grid of every copy and its record editing come with the record editor.
    tableLayout->addStretch();
    auto* complements = new QWidget;
    auto* complementsLayout = new QHBoxLayout(complements);
    // Fixed-size centred labels used for every cover and place picture.
    auto picture = [](QWidget* owner, const QSize& size) {
        auto* label = new QLabel(owner);
        label->setFixedSize(size);
        label->setAlignment(Qt::AlignCenter);
        return label;
    };
    latestCover = picture(complements, {150, 200});
    latestPlace = picture(complements, {230, 200});
    complementsLayout->addWidget(latestCover);
    complementsLayout->addWidget(latestPlace);
    complementsLayout->addStretch();

    m_essential = new QWidget;
    m_essential->setAutoFillBackground(true);
    auto field = [this] { return new QLineEdit(m_essential); };
    scanField = field();
    scanField->setToolTip(balloon(QString::fromUtf8(
        "Valider avec la touche Entrée pour déclencher la recherche\nVous pouvez entrer le code "
        "ISBN13 ou ISBN10")));
    scanCaption = new QLabel(QString::fromUtf8("N° ISBN + touche Entrée"), m_essential);
    titleField = field();
    titleField->setToolTip(balloon(QString::fromUtf8(
        "Si vous faites une recherche à partir du titre saisissez-le dans ce champ \npuis "
        "cliquer sur le bouton Recherche sur titre, auteur, éditeur")));
    authorField = field();
    authorField->setToolTip(balloon(QString::fromUtf8(
        "Il est possible de préciser la recherche sur le titre \nen complétant les champs "
        "auteur et éditeur")));
    publisherField = field();
    dateField = field();
    pagesField = field();
    bindingField = field();
    priceField = field();
    codeField = field();
    codeField->setToolTip(balloon(QString::fromUtf8(
        "Ce champ doit contenir le code ISBN13 correspondant au code barre du livre.\nSi le "
        "livre n'a pas de code barre c'est le N° d'entrée du livre dans la base qui sera "
        "utilisé. Il faudra imprimer l'étiquette correspondante.\nEn outre vous pouvez imposer "
        "le N° qui vous convient")));
    isbn10Field = field();
    deweyField = field();
    imagesField = field();
    copiesField = field();
    copiesField->setMaximumWidth(60);
    copiesField->setText(QStringLiteral("1"));
    copiesField->setToolTip(balloon(QString::fromUtf8(
        "Entrez le nombre d'exemplaires correspondant \navant de cliquer sur le bouton Accepter")));
    summaryBox = new QPlainTextEdit(m_essential);
    summaryBox->setToolTip(QString::fromUtf8("Résumé"));
    summaryBox->setTabChangesFocus(true);
    printBox = new QCheckBox(QString::fromUtf8("Prévoir d'imprimer le code barre de ce livre"),
                             m_essential);
    barcode = new BarcodeView(m_essential);
    barcode->setToolTip(QStringLiteral("Code barre du livre actuel"));
    copiesOfTitle = new QLabel(m_essential);
    lastNumber = new QLabel(m_essential);
    for (QLabel* label : {copiesOfTitle, lastNumber})
        label->setTextFormat(Qt::PlainText);
    cover = picture(m_essential, {150, 200});

    saveButton = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton),
                                 QStringLiteral("Accepter"), m_essential);
    manualButton = new QPushButton(QStringLiteral("Livre sans ISBN"), m_essential);
    scanModeButton = new QPushButton(QStringLiteral("Retour douchette"), m_essential);
    editButton = new QPushButton(QStringLiteral("Corriger"), m_essential);
    clearButton = new QPushButton(QStringLiteral("Effacer tout"), m_essential);
    stopButton = new QPushButton(QStringLiteral("Stop recherche"), m_essential);
    nextButton = new QPushButton(QStringLiteral("ISBN Suivant"), m_essential);
    nextButton->setToolTip(
        QString::fromUtf8("Fait venir l'ISBN suivant du fichier enregistré horsconnexion.csv"));
    helpButton = new QPushButton(QStringLiteral(" Aide"), m_essential);
    helpButton->setToolTip(balloon(QString::fromUtf8("Pour éclaicir certains points")));
    tipButton = new QToolButton(m_essential);
    tipButton->setText(QStringLiteral("?"));
    for (QPushButton* button : {saveButton, manualButton, scanModeButton, editButton, clearButton,
                                stopButton, nextButton, helpButton})
        ScanInput::enterClicks(button);

    // The look-up's wait panel, over the right half of the entry; it can be moved aside.
    waitPanel = new QFrame(m_essential);
    waitPanel->setFrameShape(QFrame::Box);
    waitPanel->setAutoFillBackground(true);
    waitPanel->setToolTip(QStringLiteral("La recherche est en cours"));
    auto* waitLayout = new QVBoxLayout(waitPanel);
    auto* waitCaption = new QLabel(QStringLiteral("Recherche en cours"), waitPanel);
    QFont bold = waitCaption->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 4);
    waitCaption->setFont(bold);
    waitStatus = new QLabel(waitPanel);
    waitStatus->setTextFormat(Qt::PlainText);
    waitLayout->addWidget(waitCaption);
    waitLayout->addWidget(waitStatus);
    waitLayout->addStretch();
    captions.addCaption(28, waitCaption);
    waitPanel->installEventFilter(this);
    waitPanel->hide();
    // The addresses asked and what came of them.
    traceBox = new QPlainTextEdit(m_essential);
    traceBox->setReadOnly(true);
    traceBox->setFocusPolicy(Qt::NoFocus);
    traceBox->setMaximumHeight(70);
    traceBox->setToolTip(QStringLiteral("Les adresses consultées par la recherche"));

    issueBox = new QFrame(m_essential);
    issueBox->setFrameShape(QFrame::StyledPanel);
    issueBox->setToolTip(QString::fromUtf8("Bientôt les périodiques"));
    auto* issueLayout = new QHBoxLayout(issueBox);
    auto* issueCaption = new QLabel(QString::fromUtf8("Entrez le N° du journal"), issueBox);
    issueField = new QLineEdit(issueBox);
    issueField->setMaximumWidth(90);
    issueOkButton = new QPushButton(QStringLiteral("OK"), issueBox);
    ScanInput::enterClicks(issueOkButton);
    issueLayout->addWidget(issueCaption);
    issueLayout->addWidget(issueField);
    issueLayout->addWidget(issueOkButton);
    captions.addCaption(221, issueCaption);

    auto* grid = new QGridLayout;
    int row = 0;
    // `row` is shared by reference: the scan row takes row 0, so "Titre" lands on row 1. A caption
    // of -1 registers no caption for the label, as for Dewey, whose button has its own.
    auto addRow = [&](int caption, const QString& text, QWidget* control, QWidget* extra) {
        auto* label = new QLabel(text, m_essential);
        label->setBuddy(control);
        grid->addWidget(label, row, 0);
        grid->addWidget(control, row, 1);
        if (extra)
            grid->addWidget(extra, row, 2);
        if (caption >= 0)
            captions.addCaption(caption, label);
        ++row;
        return label;
    };
    auto* scanRow = new QHBoxLayout;
    scanRow->addWidget(scanField, 1);
    scanRow->addWidget(tipButton);
    scanRow->addWidget(stopButton);
    scanRow->addWidget(nextButton);
    grid->addWidget(scanCaption, row, 0);
    grid->addLayout(scanRow, row, 1, 1, 2);
    ++row;
    addRow(0, QStringLiteral("Titre"), titleField, nullptr);
    addRow(1, QStringLiteral("Auteur"), authorField, nullptr);
    addRow(2, QStringLiteral("Editeur"), publisherField, nullptr);
    addRow(3, QStringLiteral("Parution"), dateField, nullptr);
    addRow(4, QStringLiteral("Pages"), pagesField, nullptr);
    addRow(5, QStringLiteral("Reliure"), bindingField, nullptr);
    addRow(6, QStringLiteral("Prix"), priceField, nullptr);
    addRow(7, QString::fromUtf8("Isbn 13/ N° Livre"), codeField, nullptr);
    addRow(8, QStringLiteral("Isbn 10"), isbn10Field, nullptr);
    deweyButton = new QPushButton(QStringLiteral("Recherche Dewey"), m_essential);
    captions.addCaption(9, deweyButton);
    addRow(-1, QStringLiteral("Dewey"), deweyField, deweyButton);
    addRow(10, QStringLiteral("Nom Image"), imagesField, nullptr);

    auto* counts = new QGridLayout;
    auto* copiesCaption =
        new QLabel(QString::fromUtf8(" Nombre d'exemplaires à enregistrer"), m_essential);
    auto* ofTitleCaption =
        new QLabel(QString::fromUtf8("Nombre d'exemplaires de ce livre"), m_essential);
    counts->addWidget(copiesCaption, 0, 0);
    counts->addWidget(copiesField, 0, 1);
    counts->addWidget(ofTitleCaption, 1, 0);
    counts->addWidget(copiesOfTitle, 1, 1);
    counts->addWidget(new QLabel(QString::fromUtf8("N° dernier livre"), m_essential), 2, 0);
    counts->addWidget(lastNumber, 2, 1);
    captions.addCaption(23, copiesCaption);
    captions.addCaption(27, ofTitleCaption);
    captions.addCaption(25, printBox);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button :
         {saveButton, manualButton, scanModeButton, editButton, clearButton, helpButton})
        buttons->addWidget(button);
    buttons->addStretch();
    captions.addCaption(16, helpButton);
    captions.addCaption(17, nextButton);

    auto* right = new QVBoxLayout;
    right->addWidget(cover);
    right->addWidget(barcode);
    right->addLayout(counts);
    right->addWidget(printBox);
    right->addWidget(issueBox);
    right->addStretch();
    right->addWidget(traceBox);

    auto* left = new QVBoxLayout;
    left->addLayout(grid);
    left->addWidget(summaryBox, 1);
    left->addLayout(buttons);
    auto* essential = new QHBoxLayout(m_essential);
    essential->addLayout(left, 3);
    essential->addLayout(right, 1);

    tabs->addTab(table, QStringLiteral("Tableau"));
    tabs->addTab(complements, QString::fromUtf8("Compléments"));
    tabs->addTab(m_essential, QStringLiteral("Essentiel"));
    // The index given to `setTabText` must follow the `addTab` order above: Tableau 0, Compléments
    // 1, Essentiel 2.
    captions.add(31, [this](const QString& text) { tabs->setTabText(0, text); });
    captions.add(30, [this](const QString& text) { tabs->setTabText(1, text); });
    captions.add(29, [this](const QString& text) { tabs->setTabText(2, text); });

    // The persistent fields stay from one book to the next.
    placeChoice = new QComboBox(this);
    placeChoice->setEditable(true);
    placeChoice->setToolTip(
        QString::fromUtf8("En remplissant ce cham le lieu de rangement reste figé"));
    genreChoice = new QComboBox(this);
    genreChoice->setEditable(true);
    ownerField = new QLineEdit(this);
    themeField = new QLineEdit(this);
    for (QLineEdit* persistent : {ownerField, themeField})
        persistent->setToolTip(QStringLiteral("Cette info persiste en changeant de livre"));
    auto* persistent = new QGridLayout;
    int column = 0;
    auto addPersistent = [&](int caption, const QString& text, QWidget* control) {
        auto* label = new QLabel(text, this);
        label->setBuddy(control);
        persistent->addWidget(label, 0, column);
        persistent->addWidget(control, 1, column);
        captions.addCaption(caption, label);
        ++column;
    };
    addPersistent(11, QStringLiteral("LieuRangement"), placeChoice);
    addPersistent(12, QStringLiteral("Genre"), genreChoice);
    addPersistent(13, QString::fromUtf8("Propriétaire de la biblothèque"), ownerField);
    addPersistent(14, QString::fromUtf8("Thème / Collection / Regroupement"), themeField);

    auto* stripLayout = new QHBoxLayout;
    stripLayout->addStretch();
    // The strip is filled from the right by `push`, so its last label holds the newest cover.
    for (int i = 0; i < 6; ++i) {
        strip << picture(this, {115, 170});
        stripLayout->addWidget(strip.last());
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs, 1);
    layout->addLayout(persistent);
    layout->addLayout(stripLayout);

    // The scan handling sees the field before the key lands.
    scanField->installEventFilter(this);
    // The scan field's edits are handled as a step whose `Next` is followed.
    m_input.onChange(scanField, [this] { step([this] { return m_entry.scanChanged(); }); });
    m_input.onEnter(issueField, [this] { issueOkButton->click(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    // Each button runs its entry action inside `step`, so the fields are read before and written
    // back after; these actions never ask for a follow-up.
    auto plain = [this](QPushButton* button, void (NewBookEntry::*action)()) {
        connect(button, &QPushButton::clicked, this, [this, action] {
            step([this, action] {
                (m_entry.*action)();
                return Next::Nothing;
            });
        });
    };
    plain(manualButton, &NewBookEntry::manualEntry);
    plain(scanModeButton, &NewBookEntry::scanMode);
    plain(editButton, &NewBookEntry::edit);
    plain(clearButton, &NewBookEntry::clear);
    plain(stopButton, &NewBookEntry::stopSearch);
    plain(nextButton, &NewBookEntry::nextIsbn);
    plain(issueOkButton, &NewBookEntry::issueOk);
    connect(helpButton, &QPushButton::clicked, this, [this] {
        m_library.opener().openFile(m_library.paths().path(
            QStringLiteral("%1/Astuce_recherche_livre.htm").arg(AppPaths::DocumentationDir)));
    });
    connect(deweyButton, &QPushButton::clicked, this, &BooksPanel::deweyLookup);
    connect(tipButton, &QToolButton::clicked, this,
            [this] { m_library.prompter().info(m_library.texts().a(A22)); });
    // Only a `LookupChain` reports waiting and its trace; another `BookLookup` leaves the wait
    // panel hidden and the trace box empty.
    if (auto* chain = dynamic_cast<LookupChain*>(lookup ? lookup : m_ownLookup.get())) {
        connect(chain, &LookupChain::waiting, this, &BooksPanel::showWaiting);
        connect(chain, &LookupChain::trace, traceBox, &QPlainTextEdit::appendPlainText);
    }
    m_entry.setReader([this] { pull(); });
    m_entry.setCoverView(
        [this](const Picture& picture) { showPicture(cover, m_library.paths(), picture); });
    // Called by the entry outside a `step`: `push` runs while the `ScanInput::Quiet` is held, and
    // `follow` only after that block has ended.
    m_entry.setListener([this](Next next) {
        {
            ScanInput::Quiet quiet(m_input);
            push();
        }
        follow(next);
    });
}

// The callbacks capture `this`; clearing them first means nothing `m_entry` does while the panel
// is torn down reaches `pull`, `push` or the cover view.
BooksPanel::~BooksPanel() {
    m_entry.setListener({});
    m_entry.setReader({});
    m_entry.setCoverView({});
}

// The place and genre typed so far are kept over the reload, since `clear` empties the edit text
// too.
void BooksPanel::prepare() {
    const ReferenceLists::Lists& lists = m_library.referenceLists();
    const QString place = placeChoice->currentText(), genre = genreChoice->currentText();
    placeChoice->clear();
    placeChoice->addItems(lists.places);
    genreChoice->clear();
    genreChoice->addItems(lists.genres);
    placeChoice->setEditText(place);
    genreChoice->setEditText(genre);
    tabs->setCurrentWidget(m_essential);
    // `pull` before `open` so the entry starts from the fields as they are, persistent ones
    // included; the result is pushed back under a Quiet.
    pull();
    m_entry.open();
    ScanInput::Quiet quiet(m_input);
    push();
}

bool BooksPanel::importList() {
    tabs->setCurrentWidget(m_essential);
    bool loaded = false;
    // `loaded` is what `m_entry.importList` reported; the list is loaded with the Essentiel tab in
    // front.
    step([this, &loaded] {
        loaded = m_entry.importList();
        return Next::Nothing;
    });
    return loaded;
}

void BooksPanel::catalogueForLoanDesk(const QString& code,
                                      std::function<void(const QString&)> back) {
    // Kept until a `Next::LoanDesk` hands the returned code back once; a new call replaces an
    // earlier callback.
    m_backToLoanDesk = std::move(back);
    step([this, code] {
        m_entry.catalogueForLoanDesk(code);
        return Next::Nothing;
    });
}

void BooksPanel::save() {
    // A changed last number after the step means a book was stored; only then, with animation on
    // and the panel visible, does the cover fly.
    const QString before = m_entry.state().lastNumber;
    step([this] { return m_entry.save(); });
    if (m_library.settings().animation() && m_entry.state().lastNumber != before && isVisible())
        flyNewestCover();
}

void BooksPanel::flyNewestCover() {
    // The newest cover starts large over the entry and shrinks into its place in the strip.
    QLabel* target = strip.last();
    auto* flying = new QLabel(this);
    flying->setPixmap(target->pixmap());
    flying->setScaledContents(true);
    flying->setGeometry(14, 122, 370, 470);
    flying->show();
    flying->raise();
    // The animation is a child of the flying label, and the label is deleted when it ends, so both
    // go after 400 ms.
    auto* shrink = new QPropertyAnimation(flying, "geometry", flying);
    shrink->setEndValue(QRect(target->mapTo(this, QPoint(0, 0)), target->size()));
    shrink->setDuration(400);
    connect(shrink, &QPropertyAnimation::finished, flying, &QObject::deleteLater);
    shrink->start();
}

void BooksPanel::showWaiting(const QString& text) {
    // An empty text ends the wait: panel hidden, busy cursor removed.
    if (text.isEmpty()) {
        waitPanel->hide();
        unsetCursor();
        return;
    }
    // Only the first text of a search clears the trace and places the panel: for an entry 1000 by
    // 600 it sits at x 500, y 10, 490 wide and 200 high. Later texts change only the status line,
    // so a panel dragged aside stays where it was.
    if (!waitPanel->isVisible()) {
        traceBox->clear();
        const QRect area = m_essential->rect();
        waitPanel->setGeometry(area.width() / 2, 10, area.width() / 2 - 10, area.height() / 3);
        waitPanel->show();
        waitPanel->raise();
        setCursor(Qt::BusyCursor);
    }
    waitStatus->setText(text);
}

void BooksPanel::deweyLookup() {
    // The Dewey program of the school, which leaves the class it finds in the clipboard.
    const QString program = m_library.settings().deweyProgram.trimmed();
    // A blank setting and a program that fails to start both get the same message, with "(aucun)"
    // in place of a blank name.
    if (program.isEmpty() || !m_library.opener().startProgram(program)) {
        m_library.prompter().error(
            QStringLiteral("Le programme de recherche Dewey %1 ne peut pas être lancé : "
                           "indiquez-le dans fichier.ini, section [Programmes], clé Classor.")
                .arg(program.isEmpty() ? QStringLiteral("(aucun)") : program));
        return;
    }
    // The old class is cleared first; the clipboard is read only after the info call returns.
    deweyField->clear();
    m_library.prompter().info(QStringLiteral("La réponse dans le Clipboard"));
    deweyField->setText(QGuiApplication::clipboard()->text().trimmed());
}

// A spontaneous hide comes from the window system (the window minimised) and keeps the return to
// the loan desk; a hide by the application ends it.
void BooksPanel::hideEvent(QHideEvent* event) {
    // Another panel took the window: a later save stays here.
    if (!event->spontaneous())
        m_entry.leaveLoanDeskReturn();
    Panel::hideEvent(event);
}

bool BooksPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == waitPanel) {
        // Dragged aside to see the fields under it.
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (event->type() == QEvent::MouseButtonPress) {
            // The press point is kept in the panel's own coordinates. A move from (20, 5) to (50,
            // 5) shifts the panel 30 to the right, which brings the grip back under the cursor.
            m_dragFrom = mouse->position().toPoint();
            return true;
        }
        if (event->type() == QEvent::MouseMove && (mouse->buttons() & Qt::LeftButton)) {
            waitPanel->move(waitPanel->pos() + mouse->position().toPoint() - m_dragFrom);
            return true;
        }
        return false;
    }
    if (watched == scanField && event->type() == QEvent::KeyPress) {
        const auto* press = static_cast<QKeyEvent*>(event);
        // Keypad Enter counts as Enter.
        const bool enter = press->key() == Qt::Key_Return || press->key() == Qt::Key_Enter;
        // Only Enter and typed characters start the handling: correcting a code by hand with
        // Backspace, Delete or the arrows never does.
        if (!enter && (press->text().isEmpty() || !press->text().at(0).isPrint()))
            return false;
        // A key `m_entry.key` consumes is stopped here and never reaches the line edit.
        bool consumed = false;
        step([this, enter, &consumed] {
            consumed = m_entry.key(enter);
            return Next::Nothing;
        });
        return consumed;
    }
    return Panel::eventFilter(watched, event);
}

// Every action sees the widgets as they are (`pull`), `push` is handed to `runStep` as its closing
// call, and the `Next` is followed only after `runStep` returns.
void BooksPanel::step(const std::function<Next()>& work) {
    pull();
    Next next = Next::Nothing;
    m_input.runStep(
        m_library.prompter(), [&] { next = work(); }, [this] { push(); });
    follow(next);
}

void BooksPanel::follow(Next next) {
    switch (next) {
    case Next::Nothing:
        return;
    case Next::Save:
        // The save is queued rather than called here, so it does not run inside the step that
        // asked for it.
        ScanInput::queue(this, [this] { save(); });
        return;
    case Next::NextIsbn:
        // After the save has returned, never nested: a long list does not deepen the stack.
        QTimer::singleShot(100, this, [this] {
            step([this] {
                m_entry.nextIsbn();
                return Next::Nothing;
            });
        });
        return;
    // The rest of the current scan burst is dropped before the return desk is opened; with no
    // `openReturnDesk` set nothing opens.
    case Next::ReturnDesk:
        m_burst->discardRestOfScan();
        if (openReturnDesk)
            openReturnDesk();
        return;
    case Next::LoanDesk:
        // `std::exchange` empties `m_backToLoanDesk` before the call, so a second `LoanDesk` finds
        // nothing to call.
        if (auto back = std::exchange(m_backToLoanDesk, {}))
            back(m_entry.returnedCode());
        return;
    }
}

// Every editable widget is copied, the persistent fields too; the combo boxes give their current
// text, typed or chosen.
void BooksPanel::pull() {
    NewBookEntry::State& s = m_entry.state();
    NewBook& b = s.book;
    s.scan = scanField->text();
    b.title = titleField->text();
    b.author = authorField->text();
    b.publisher = publisherField->text();
    b.date = dateField->text();
    b.pages = pagesField->text();
    b.binding = bindingField->text();
    b.price = priceField->text();
    b.code = codeField->text();
    b.isbn10 = isbn10Field->text();
    b.dewey = deweyField->text();
    b.images = imagesField->text();
    b.summary = summaryBox->toPlainText();
    b.copies = copiesField->text();
    b.print = printBox->isChecked();
    b.issue = issueField->text();
    b.place = placeChoice->currentText();
    b.genre = genreChoice->currentText();
    b.owner = ownerField->text();
    b.theme = themeField->text();
}

void BooksPanel::push() {
    NewBookEntry::State& s = m_entry.state();
    const NewBook& b = s.book;
    setText(scanField, s.scan);
    setText(titleField, b.title);
    setText(authorField, b.author);
    setText(publisherField, b.publisher);
    setText(dateField, b.date);
    setText(pagesField, b.pages);
    setText(bindingField, b.binding);
    setText(priceField, b.price);
    setText(codeField, b.code);
    setText(isbn10Field, b.isbn10);
    setText(deweyField, b.dewey);
    setText(imagesField, b.images);
    // Compared first, like `setText`, so an unchanged résumé keeps its cursor and scroll.
    if (summaryBox->toPlainText() != b.summary)
        summaryBox->setPlainText(b.summary);
    setText(copiesField, b.copies);
    printBox->setChecked(b.print);
    setText(issueField, b.issue);
    setChoice(placeChoice, b.place);
    setChoice(genreChoice, b.genre);
    setText(ownerField, b.owner);
    setText(themeField, b.theme);
    barcode->setStoredText(b.barcode);
    copiesOfTitle->setText(s.copiesOfTitle);
    lastNumber->setText(s.lastNumber);

    const AppPaths& paths = m_library.paths();
    showPicture(cover, paths, s.cover);
    showPicture(latestCover, paths, s.latestCover);
    showPicture(latestPlace, paths, s.latestPlace);
    // The state's covers are right-aligned: with 2 of them, labels 4 and 5 show items 0 and 1 and
    // the others get an empty picture from `value`; with 8, the offset is -2 and items 0 and 1 are
    // not shown.
    for (int i = 0; i < strip.size(); ++i)
        showPicture(strip[i], paths, s.strip.value(i - (strip.size() - s.strip.size())));

    scanField->setVisible(s.scanShown);
    scanCaption->setVisible(s.scanShown);
    saveButton->setVisible(s.saveShown);
    clearButton->setVisible(s.clearShown);
    editButton->setVisible(s.editShown);
    manualButton->setVisible(s.manualShown);
    scanModeButton->setVisible(s.scanModeShown);
    nextButton->setVisible(s.nextShown);
    issueBox->setVisible(s.issueBoxShown);
    // The scan field is always coloured, yellow or red; the title and issue fields lose their
    // colour when not flagged.
    colour(scanField, s.scanRed ? "red" : "yellow");
    colour(titleField, s.titleRed ? "red" : nullptr);
    colour(issueField, s.issueYellow ? "yellow" : nullptr);
    // The new-book colour, teal while an offline list is being catalogued.
    const bool teal = m_entry.offlineMode();
    const QColor background = teal ? QColor(0, 128, 128) : QColor(255, 255, 232);
    // The palette is rebuilt only when the window colour changes, so a refresh in the same mode
    // sets nothing.
    if (m_essential->palette().color(QPalette::Window) != background) {
        QPalette palette = m_essential->palette();
        palette.setColor(QPalette::Window, background);
        palette.setColor(QPalette::WindowText, teal ? QColor(Qt::white) : QColor(Qt::black));
        m_essential->setPalette(palette);
    }

    // The request is reset to `Unchanged` as it is read, so each focus move is applied by one
    // `push` only.
    switch (std::exchange(s.focus, Focus::Unchanged)) {
    case Focus::Unchanged:
        break;
    case Focus::Scan:
        scanField->setFocus();
        break;
    case Focus::Title:
        titleField->setFocus();
        break;
    case Focus::Issue:
        issueField->setFocus();
        break;
    }
}
