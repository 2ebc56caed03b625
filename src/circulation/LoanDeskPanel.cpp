/*
 * Each control of the loan desk is wired to step(), which copies what the user typed into the
 * LoanDesk state (pull), runs one desk operation through the ScanInput with the library's
 * prompter, writes the resulting state back onto every widget (push), and then follows the
 * returned Next. The widgets hold no desk logic of their own: visibility, colours, pictures and
 * focus all come from LoanDesk::State in push. A few actions work outside that cycle: the camera
 * choice goes straight to the image source, and "0 livre" and the history folder open other
 * windows after their step. A Next::Search is queued instead of run at once, and the return-desk
 * and new-book callbacks are called only when someone has set them.
 */
#include "circulation/LoanDeskPanel.h"

#include "borrowers/BorrowerPhotos.h"
#include "circulation/EmergencyLoans.h"
#include "circulation/ListsPanel.h"
#include "circulation/PictureFolderWindow.h"
#include "circulation/ZeroLoans.h"
#include "core/AppPaths.h"
#include "ui/PanelHost.h"
#include "ui/PictureLabel.h"

#include "core/Library.h"
#include "core/Prompter.h"
#include "db/BorrowerStore.h"
#include "ui/BarcodeView.h"
#include "ui/CaptionTable.h"
#include "ui/Guarded.h"
#include "ui/ScanBurstFilter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
using Focus = LoanDesk::Focus;
using Next = LoanDesk::Next;

// Read-only and never focused, so a scanner's keys, which go to whatever has the focus, cannot
// land in a display field, and Tab skips it.
QLineEdit* shownOnly(QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::NoFocus);
    return field;
}

void setText(QLineEdit* field, const QString& text) {
    if (field->text() != text) // keeps the cursor where it is when nothing changes
        field->setText(text);
}

// An empty style sheet puts back the field's default background, so clearing a flag in the state
// removes the highlight at the next push.
void setYellow(QWidget* field, bool yellow) {
    field->setStyleSheet(yellow ? QStringLiteral("background: yellow;") : QString());
}
} // namespace

LoanDeskPanel::LoanDeskPanel(Library& library, PanelHost* host, QWidget* parent)
    : Panel(parent), m_library(library), m_host(host), m_desk(library), m_input(this),
      m_burst(new ScanBurstFilter(this)) {
    setObjectName(QStringLiteral("LoanDeskPanel"));
    CaptionTable& captions = library.captions();
    const QString scanHint = QStringLiteral("Vous pouvez aussi entrer le N° du livre");

    itemCodeField = new QLineEdit(this);
    itemCodeField->setToolTip(scanHint);
    inventoryField = new QLineEdit(this);
    inventoryField->setToolTip(scanHint);
    issueField = new QLineEdit(this);
    issueField->setMaximumWidth(90);
    issueField->setPlaceholderText(QString::fromUtf8("N° du numéro"));
    titleField = shownOnly(this);
    authorField = shownOnly(this);
    genreField = shownOnly(this);
    placeField = shownOnly(this);
    borrowerField = new QLineEdit(this);
    borrowerField->setToolTip(QStringLiteral("Juste le N° emprunteur pour connaitre les livres "
                                             "en cours"));
    surnameField = shownOnly(this);
    firstNameField = shownOnly(this);
    classField = shownOnly(this);
    dueDateField = shownOnly(this);
    loanCountField = shownOnly(this);
    lateCountField = shownOnly(this);
    durationChoice = new QComboBox(this);
    durationChoice->addItems(LoanDesk::durations());
    durationChoice->setToolTip(QStringLiteral("Durée par défaut modifiable dans "
                                              "Outils>configuration"));
    // ClickFocus keeps Tab and the scanner's keys away from the choice; only a mouse click focuses
    // it.
    durationChoice->setFocusPolicy(Qt::ClickFocus);
    itemBarcode = new BarcodeView(this);
    borrowerBarcode = new BarcodeView(this);

    searchButton = new QPushButton(QStringLiteral("Rechercher"), this);
    lendButton = new QPushButton(QStringLiteral("Emprunter"), this);
    cancelButton = new QPushButton(QStringLiteral("Annuler"), this);
    durationButton = new QPushButton(QString::fromUtf8("Durée du prêt"), this);
    forgotButton = new QPushButton(QString::fromUtf8("j'ai oublié mon N°"), this);
    nameSearchButton = new QPushButton(QString::fromUtf8("Cherche N°"), this);
    endNameSearchButton = new QPushButton(QStringLiteral("Annuler"), this);
    emergencyButton = new QPushButton(QStringLiteral("Emprunt Urgence suivant"), this);
    zeroLoansButton = new QPushButton(QStringLiteral("0 livre"), this);
    historyButton = new QPushButton(QStringLiteral("Historique des emprunts"), this);
    historyButton->setFocusPolicy(Qt::NoFocus); // a scan after it goes where it went before
    batchBox = new QCheckBox(QStringLiteral("Emprunts par lot"), this);
    batchBox->setToolTip(QString::fromUtf8("Si vous avez une caisse complète à enregistrer"));
    // Ticking the box with the mouse leaves the focus where it was, so the next scan still reaches
    // the field that had it.
    batchBox->setFocusPolicy(Qt::NoFocus);
    for (QPushButton* button :
         {searchButton, lendButton, cancelButton, durationButton, forgotButton, nameSearchButton,
          endNameSearchButton, emergencyButton, zeroLoansButton})
        ScanInput::enterClicks(button);

    // Every picture slot has a fixed size, so the layout does not shift when a cover or photo
    // appears or goes away.
    auto picture = [this](const QSize& size) {
        auto* label = new QLabel(this);
        label->setFixedSize(size);
        label->setAlignment(Qt::AlignCenter);
        return label;
    };
    cover = picture({150, 200});
    photo = picture({120, 150});
    for (int i = 0; i < 4; ++i)
        thumbnails << picture({60, 80});
    // Both marks use the style's large icon size, taken from the platform's standard icons.
    const int mark = style()->pixelMetric(QStyle::PM_LargeIconSize);
    notLendableMark = picture({mark, mark});
    notLendableMark->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(mark));
    notLendableMark->setToolTip(QStringLiteral("Ce document ne peut pas être prêté"));
    commentMark = picture({mark, mark});
    commentMark->setPixmap(style()->standardIcon(QStyle::SP_MediaVolume).pixmap(mark));
    // Shown while the borrower on the desk has no photo: take one, or choose the source.
    takePhotoButton = new QToolButton(this);
    takePhotoButton->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    takePhotoButton->setToolTip(QStringLiteral("Prendre une photo"));
    chooseCameraButton = new QToolButton(this);
    chooseCameraButton->setIcon(style()->standardIcon(QStyle::SP_ComputerIcon));
    chooseCameraButton->setToolTip(QStringLiteral("Choisir la webcam"));

    // Layout: the item on the left, the borrower in the middle, pictures on the right.
    auto* grid = new QGridLayout;
    int row = 0;
    // Puts a label, its field and an optional extra widget on one grid row and returns the label.
    // The label's buddy is its field, which push later uses to tell the class label apart; a
    // non-negative caption number registers the label with the caption table, and a group collects
    // labels that push hides together with their fields.
    auto addRow = [&](int caption, const QString& text, QWidget* field, QWidget* extra = nullptr,
                      QList<QLabel*>* group = nullptr) -> QLabel* {
        auto* label = new QLabel(text, this);
        label->setBuddy(field);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
        if (extra)
            grid->addWidget(extra, row, 2);
        if (caption >= 0)
            captions.addCaption(caption, label);
        if (group)
            *group << label;
        ++row;
        return label;
    };
    m_codeLabel = addRow(57, QStringLiteral("N° ISBN  "), itemCodeField, issueField);
    addRow(58, QStringLiteral("N° Inventaire"), inventoryField);
    addRow(59, QStringLiteral("Titre      "), titleField, nullptr, &m_itemLabels);
    addRow(60, QStringLiteral("Auteur   "), authorField, nullptr, &m_itemLabels);
    addRow(61, QStringLiteral("Genre"), genreField, nullptr, &m_itemLabels);
    addRow(62, QStringLiteral("Lieu rangement"), placeField, nullptr, &m_itemLabels);
    // The item barcode sits under the storage place, in the field column, without a label.
    grid->addWidget(itemBarcode, row++, 1);
    m_borrowerLabel = addRow(63, QStringLiteral("N° Emprunteur "), borrowerField, historyButton);
    m_borrowerLabel->setToolTip(
        QStringLiteral("Entrez  Le N° emprunteur seul pour connaître sa situation"));
    addRow(64, QStringLiteral("Nom      "), surnameField, nullptr, &m_nameLabels);
    addRow(65, QString::fromUtf8("Prénom "), firstNameField, nullptr, &m_nameLabels);
    addRow(66, QStringLiteral("Classe   "), classField, nullptr, &m_nameLabels);
    grid->addWidget(borrowerBarcode, row++, 1);
    addRow(75, QStringLiteral("Date de retour"), dueDateField, durationChoice);
    addRow(77, QString::fromUtf8("Nbre livres empruntés"), loanCountField);
    addRow(78, QStringLiteral("Nbre livres en retard"), lateCountField);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {searchButton, lendButton, cancelButton, durationButton,
                                forgotButton, nameSearchButton, endNameSearchButton})
        buttons->addWidget(button);
    buttons->addStretch();
    auto* more = new QHBoxLayout;
    more->addWidget(batchBox);
    more->addWidget(emergencyButton);
    more->addWidget(zeroLoansButton);
    more->addStretch();

    auto* pictures = new QGridLayout;
    pictures->addWidget(cover, 0, 0, 1, 2);
    pictures->addWidget(notLendableMark, 1, 0);
    pictures->addWidget(commentMark, 1, 1);
    pictures->addWidget(photo, 2, 0, 1, 2);
    pictures->addWidget(takePhotoButton, 3, 0);
    pictures->addWidget(chooseCameraButton, 3, 1);
    auto* strip = new QHBoxLayout;
    for (QLabel* thumbnail : thumbnails)
        strip->addWidget(thumbnail);
    pictures->addLayout(strip, 4, 0, 1, 2);
    // The stretch below the thumbnail strip keeps the pictures against the top of the panel.
    pictures->setRowStretch(5, 1);

    auto* left = new QVBoxLayout;
    left->addLayout(grid);
    left->addLayout(buttons);
    left->addLayout(more);
    left->addStretch();
    auto* layout = new QHBoxLayout(this);
    // Stretch factor 1 gives any extra width to the fields and buttons; the picture column keeps
    // its fixed size.
    layout->addLayout(left, 1);
    layout->addLayout(pictures);

    captions.addCaption(70, searchButton);
    captions.addCaption(71, cancelButton);
    captions.addCaption(73, lendButton);
    captions.addCaption(74, durationButton);
    captions.addCaption(68, forgotButton);
    captions.addCaption(69, nameSearchButton);
    captions.addCaption(72, endNameSearchButton);
    captions.addCaption(76, batchBox);
    captions.addCaption(79, historyButton);
    captions.addHint(56, cover);
    captions.addHint(67, this);

    // The scanner's keys arrive in whatever field has the focus at that moment.
    m_input.onChange(itemCodeField, [this] { step([this] { return m_desk.itemChanged(); }); });
    // Both item fields run itemChanged on every edit and itemEnter on Enter, so a code scanned
    // into either one is handled the same way.
    m_input.onChange(inventoryField, [this] { step([this] { return m_desk.itemChanged(); }); });
    m_input.onEnter(itemCodeField, [this] { step([this] { return m_desk.itemEnter(); }); });
    m_input.onEnter(inventoryField, [this] { step([this] { return m_desk.itemEnter(); }); });
    // The issue number's Enter has no follow-up step, so the lambda reports Next::Nothing for it.
    m_input.onEnter(issueField, [this] {
        step([this] {
            m_desk.issueEnter();
            return Next::Nothing;
        });
    });
    m_input.onEnter(borrowerField, [this] { step([this] { return m_desk.borrowerEnter(); }); });
    connect(searchButton, &QPushButton::clicked, this, &LoanDeskPanel::search);
    // What a scanner types onto "Emprunter" decides between lending and searching again.
    m_input.onConfirm(lendButton, [this](const QString& typed) {
        step([this, typed] { return m_desk.confirm(typed); });
    });
    // Turns a void LoanDesk member into a click handler that runs it as a step with no follow-up;
    // simple(&LoanDesk::cancel), for example, pulls the fields, cancels, and pushes the cleared
    // desk.
    const auto simple = [this](void (LoanDesk::*operation)()) {
        return [this, operation] {
            step([this, operation] {
                (m_desk.*operation)();
                return Next::Nothing;
            });
        };
    };
    connect(forgotButton, &QPushButton::clicked, this, simple(&LoanDesk::startNameSearch));
    connect(nameSearchButton, &QPushButton::clicked, this, simple(&LoanDesk::runNameSearch));
    connect(endNameSearchButton, &QPushButton::clicked, this, simple(&LoanDesk::endNameSearch));
    // During the name search push makes these two fields editable, so Enter in either one runs
    // "Cherche N°".
    connect(surnameField, &QLineEdit::returnPressed, nameSearchButton, &QPushButton::click);
    connect(firstNameField, &QLineEdit::returnPressed, nameSearchButton, &QPushButton::click);
    // push sets the box back from the state with its signals blocked, so this handler runs only
    // for the user's own clicks.
    connect(batchBox, &QCheckBox::toggled, this, [this](bool on) {
        step([this, on] {
            m_desk.setBatch(on);
            return Next::Nothing;
        });
    });
    connect(emergencyButton, &QPushButton::clicked, this,
            [this] { step([this] { return m_desk.nextEmergency(); }); });
    connect(zeroLoansButton, &QPushButton::clicked, this, &LoanDeskPanel::zeroLoans);
    connect(historyButton, &QPushButton::clicked, this, &LoanDeskPanel::showHistory);
    connect(cancelButton, &QPushButton::clicked, this, simple(&LoanDesk::cancel));
    connect(durationButton, &QPushButton::clicked, this, simple(&LoanDesk::recomputeDueDate));
    connect(takePhotoButton, &QToolButton::clicked, this, &LoanDeskPanel::takePhoto);
    // Choosing the camera leaves the desk state alone, so it does not go through step().
    connect(chooseCameraButton, &QToolButton::clicked, this,
            [this] { m_library.imageSource().chooseSource(); });
}

void LoanDeskPanel::takePhoto() {
    step([this] {
        // The desk's borrower as their row names them: the photo is filed under that name.
        const std::optional<qint64> number = m_desk.photoBorrower();
        const std::optional<Borrower> row =
            number ? BorrowerStore::find(m_library.db(), *number) : std::nullopt;
        // No photo is taken unless the photo tools are on and the borrower's row can still be
        // read; an empty optional from photoBorrower() ends the step here.
        if (!row)
            return Next::Nothing;
        BorrowerPhotos photos(m_library);
        if (const std::optional<Picture> taken =
                photos.take({row->NumEmprunteur, row->EmpNom, row->EmpPrenom})) {
            photo->setProperty("picture", QVariant()); // read again, whatever was shown
            m_desk.photoStored(*taken);
        }
        return Next::Nothing;
    });
}

void LoanDeskPanel::zeroLoans() {
    // The lists panel shows the page when there is a window to show it in.
    step([this] {
        // Empties the item code and issue and recomputes the due date; the sky-blue highlight that
        // recomputeDueDate sets is then removed again.
        m_desk.state().itemCode.clear();
        m_desk.state().issue.clear();
        m_desk.recomputeDueDate();
        m_desk.state().dueDateBlue = false;
        return Next::Nothing;
    });
    // The lists panel is looked up through the host by its command caption; with no host, or no
    // panel of that type, the list is written directly instead.
    auto* lists =
        m_host ? qobject_cast<ListsPanel*>(m_host->panel(ListsPanel::commandCaption())) : nullptr;
    if (lists) {
        lists->prepare();
        m_host->showPanel(lists);
        lists->zeroLoans();
        return;
    }
    // Without a class set for the lists, only a warning is shown and nothing is written.
    runGuarded(m_library.prompter(), [this] {
        if (m_library.listsClass().trimmed().isEmpty()) {
            m_library.prompter().warn(ZeroLoans::noClassMessage());
            return;
        }
        ZeroLoans list(m_library);
        list.write(m_library.listsClass()).check();
        m_library.prompter().info(list.doneMessage());
    });
}

void LoanDeskPanel::showHistory() {
    std::optional<QString> folder;
    // runStep runs the work before it returns, so `folder` can be captured by reference and read
    // just after; when it is empty the desk has already told the reason.
    step([this, &folder] {
        folder = m_desk.historyFolder();
        return Next::Nothing;
    });
    // The folder window belongs to this panel's top-level window and is given the host.
    if (folder)
        PictureFolderWindow::of(m_library, window(), m_host)->showFolder(*folder);
}

void LoanDeskPanel::importEmergencyLoans() {
    Prompter& prompter = m_library.prompter();
    prompter.info(QString::fromUtf8("Pretalis a été interrompu. Outils de réimport des emprunts "
                                    "provenant du fichier 'Emprunts_Urgence.csv'"));
    // The dialog opens in the emergency-loans folder and offers that file name, filtered to .csv
    // files.
    const QString file = prompter.chooseFile(QStringLiteral("Emprunts_Urgence.csv"),
                                             m_library.paths().path(AppPaths::EmergencyLoans),
                                             QStringLiteral("*.csv"));
    // An empty name means the dialog was cancelled.
    if (file.isEmpty())
        return;
    if (!QFileInfo(file).isFile()) {
        prompter.warn(QStringLiteral("Ce fichier n'existe pas"));
        return;
    }
    QString error;
    const std::optional<QStringList> values = EmergencyLoans::read(file, &error);
    if (!values) {
        prompter.error(error);
        return;
    }
    // `values` is captured by reference, which works because the step runs before
    // importEmergencyLoans returns; the first pair it proposes is searched by the queued step that
    // follows.
    step([this, &values] { return m_desk.startEmergency(*values); });
}

void LoanDeskPanel::prepare() {
    m_desk.open();
    {
        // The braces end the Quiet scope right after push, so only the writes push makes fall
        // inside it; nothing is pulled first, since open sets the state itself.
        ScanInput::Quiet quiet(m_input);
        push();
    }
}

void LoanDeskPanel::showCatalogued(const QString& code) {
    step([this, code] {
        m_desk.showCatalogued(code);
        return Next::Nothing;
    });
    // The number typed before is kept, and a card scanned now replaces it.
    borrowerField->selectAll();
}

void LoanDeskPanel::search() {
    step([this] { return m_desk.search(); });
    // A scanner that ends its code with two keys (CR LF) must not lend by itself.
    if (lendButton->hasFocus())
        m_burst->discardRestOfScan();
}

void LoanDeskPanel::step(const std::function<LoanDesk::Next()>& work) {
    // The fields are copied first, so the desk never works on text older than what is on screen.
    pull();
    // Stays Nothing when the work fails before it returns, so a failed step queues nothing.
    Next next = Next::Nothing;
    m_input.runStep(
        m_library.prompter(), [&] { next = work(); }, [this] { push(); });
    // Comes after runStep has pushed and any message box has closed, so a follow-up never runs
    // while the current step is still showing.
    follow(next);
}

void LoanDeskPanel::follow(Next next) {
    switch (next) {
    case Next::Nothing:
        return;
    case Next::Search:
        // Queued rather than called at once, so the search starts only after the current step, and
        // any scanner keys still arriving, are done.
        ScanInput::queue(this, [this] { search(); });
        return;
    case Next::ReturnDesk:
        // Both callbacks may be unset, and the step then has no follow-up.
        if (openReturnDesk)
            openReturnDesk();
        return;
    case Next::NewBookEntry:
        if (openNewBookEntry)
            openNewBookEntry(m_desk.newBookCode());
        return;
    }
}

void LoanDeskPanel::pull() {
    LoanDesk::State& s = m_desk.state();
    // Only the editable fields and the duration are copied; the class and the batch flag reach the
    // desk by other means (the batch through setBatch).
    s.itemCode = itemCodeField->text();
    s.inventory = inventoryField->text();
    s.issue = issueField->text();
    s.borrower = borrowerField->text();
    s.surname = surnameField->text();
    s.firstName = firstNameField->text();
    s.duration = durationChoice->currentText();
    // Reset on every pull, so the focus moves only when the step asks for it.
    s.focus = Focus::Unchanged;
}

void LoanDeskPanel::push() {
    const LoanDesk::State& s = m_desk.state();
    setText(itemCodeField, s.itemCode);
    setText(inventoryField, s.inventory);
    setText(issueField, s.issue);
    setText(titleField, s.title);
    setText(authorField, s.author);
    setText(genreField, s.genre);
    setText(placeField, s.place);
    setText(borrowerField, s.borrower);
    setText(surnameField, s.surname);
    setText(firstNameField, s.firstName);
    setText(classField, s.classe);
    setText(dueDateField, s.dueDate);
    setText(loanCountField, s.loanCount);
    setText(lateCountField, s.lateCount);
    // A stored length that is not in durations() is added first, because setCurrentText on a
    // non-editable combo box selects only an item that already exists.
    if (durationChoice->currentText() != s.duration) {
        if (durationChoice->findText(s.duration) < 0)
            durationChoice->addItem(s.duration); // a stored length that is not in the list
        durationChoice->setCurrentText(s.duration);
    }

    // The name search shows only the surname and first name to type.
    const bool normal = !s.nameSearch;
    issueField->setVisible(s.issueShown);
    // The name search hides the item code, the borrower number, their labels and the cover.
    for (QWidget* w : std::initializer_list<QWidget*>{itemCodeField, m_codeLabel, borrowerField,
                                                      m_borrowerLabel, cover})
        w->setVisible(normal);
    for (QWidget* w :
         std::initializer_list<QWidget*>{titleField, authorField, genreField, placeField})
        w->setVisible(s.itemShown && normal);
    for (QLabel* label : m_itemLabels)
        label->setVisible(s.itemShown && normal);
    for (QWidget* w : std::initializer_list<QWidget*>{surnameField, firstNameField})
        w->setVisible(s.namesShown);
    classField->setVisible(s.namesShown && normal);
    // The labels are told apart by their buddy: the class label follows both namesShown and
    // normal, the surname and first-name labels follow only namesShown.
    for (QLabel* label : m_nameLabels)
        label->setVisible(label->buddy() == classField ? s.namesShown && normal : s.namesShown);
    // The names are read-only and unfocusable at the desk, and become typed and focusable fields
    // only during the name search.
    for (QLineEdit* field : {surnameField, firstNameField}) {
        field->setReadOnly(normal);
        field->setFocusPolicy(normal ? Qt::NoFocus : Qt::StrongFocus);
    }
    itemBarcode->setStoredText(s.itemBarcode);
    // A barcode with no stored text stays hidden even when its flag is set; the item barcode also
    // hides during the name search, while the borrower's does not.
    itemBarcode->setVisible(s.barcodesShown && !s.itemBarcode.isEmpty() && normal);
    borrowerBarcode->setStoredText(s.borrowerBarcode);
    borrowerBarcode->setVisible(s.borrowerBarcodeShown && !s.borrowerBarcode.isEmpty());
    takePhotoButton->setVisible(s.photoTools);
    chooseCameraButton->setVisible(s.photoTools);
    notLendableMark->setVisible(s.notLendable);
    commentMark->setVisible(s.commentMark);
    searchButton->setVisible(s.searchShown && normal);
    lendButton->setVisible(s.lendShown && normal);
    forgotButton->setVisible(normal);
    nameSearchButton->setVisible(!normal);
    endNameSearchButton->setVisible(!normal);
    emergencyButton->setVisible(s.emergencyShown);
    // Blocking the signals keeps setChecked from sending toggled, which would start another step
    // from inside push.
    if (batchBox->isChecked() != s.batch) {
        const QSignalBlocker quiet(batchBox);
        batchBox->setChecked(s.batch);
    }
    setYellow(itemCodeField, s.itemYellow);
    setYellow(inventoryField, s.inventoryYellow);
    setYellow(issueField, s.issueYellow);
    setYellow(borrowerField, s.borrowerYellow);
    dueDateField->setStyleSheet(s.dueDateBlue ? QStringLiteral("background: #87ceeb;") : QString());

    showPicture(cover, m_library.paths(), s.cover);
    showPicture(photo, m_library.paths(), s.photo);
    // All four thumbnail labels are always written: with two covers in the state, labels 0 and 1
    // show them and labels 2 and 3 get an empty Picture, which clears what the previous borrower
    // left there.
    for (int i = 0; i < thumbnails.size(); ++i)
        showPicture(thumbnails[i], m_library.paths(),
                    i < s.thumbnails.size() ? s.thumbnails[i] : LoanDesk::Picture());

    // Unchanged, which pull sets before every step, leaves the focus wherever the user or the
    // scanner left it.
    switch (s.focus) {
    case Focus::Unchanged:
        break;
    case Focus::ItemCode:
        ScanInput::giveFocus(itemCodeField);
        break;
    case Focus::Issue:
        ScanInput::giveFocus(issueField);
        break;
    case Focus::Borrower:
        ScanInput::giveFocus(borrowerField);
        break;
    case Focus::Surname:
        ScanInput::giveFocus(surnameField);
        break;
    case Focus::Search:
        ScanInput::giveFocus(searchButton);
        break;
    case Focus::Lend:
        ScanInput::giveFocus(lendButton);
        break;
    }
}
