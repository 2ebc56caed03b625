/*
 * Builds the return desk's widgets and sends every edit, Enter, button press, label click and
 * scanner key into one ReturnDesk call through step(). step() copies the typed fields into the
 * desk's state (pull), runs the call through m_input with the prompter, shows the resulting state
 * (push), then acts on the returned Next by queuing another step or opening the loan desk. Text,
 * visibility, colours, pictures and focus are all read from ReturnDesk::State on each push. A
 * ScanBurstFilter swallows the remainder of a scan when a step, a thirteen-character code or a key
 * typed onto "Chercher" calls for it.
 */
#include "circulation/ReturnDeskPanel.h"

#include "core/Library.h"
#include "core/Prompter.h"
#include "ui/CaptionTable.h"
#include "ui/Guarded.h"
#include "ui/PictureLabel.h"
#include "ui/ScanBurstFilter.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
using Focus = ReturnDesk::Focus;
using Next = ReturnDesk::Next;

// Read-only and unfocusable, so neither Tab nor a scan can land in a field that only shows the
// desk's results.
QLineEdit* shownOnly(QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::NoFocus);
    return field;
}

// QLineEdit::setText moves the cursor to the end and clears undo history even for identical text,
// so a field being typed in is written only when the desk actually changed it.
void setText(QLineEdit* field, const QString& text) {
    if (field->text() != text)
        field->setText(text);
}
} // namespace

ReturnDeskPanel::ReturnDeskPanel(Library& library, QWidget* parent)
    : Panel(parent), m_library(library), m_desk(library), m_input(this),
      m_burst(new ScanBurstFilter(this)) {
    setObjectName(QStringLiteral("ReturnDeskPanel"));
    CaptionTable& captions = library.captions();

    itemCodeField = new QLineEdit(this);
    inventoryField = new QLineEdit(this);
    issueField = new QLineEdit(this);
    issueField->setMaximumWidth(90);
    issueField->setPlaceholderText(QString::fromUtf8("N° du numéro"));
    titleField = shownOnly(this);
    authorField = shownOnly(this);
    genreField = shownOnly(this);
    placeField = shownOnly(this);
    borrowerField = new QLineEdit(this);
    borrowerField->setToolTip(
        QString::fromUtf8("Entrez  Le N° emprunteur seul pour connaître sa situation"));
    surnameField = shownOnly(this);
    firstNameField = shownOnly(this);
    classField = shownOnly(this);
    dueDateField = shownOnly(this);
    holdersCountField = shownOnly(this);
    holdersCountField->setMaximumWidth(40);

    searchButton = new QPushButton(QStringLiteral("Chercher"), this);
    returnButton = new QPushButton(QStringLiteral("Rangement"), this);
    cancelButton = new QPushButton(QStringLiteral("Annuler"), this);
    // The three buttons get the same ScanInput treatment; "Rangement" is also wired through
    // onConfirm below, so it receives the keys a scanner types onto it.
    for (QPushButton* button : {searchButton, returnButton, cancelButton})
        ScanInput::enterClicks(button);
    // Lets eventFilter see keys typed while "Chercher" has the focus.
    searchButton->installEventFilter(this);
    batchBox = new QCheckBox(QStringLiteral("Traitement par lots validation auto"), this);
    batchBox->setFocusPolicy(Qt::NoFocus);

    notice = new QLabel(this);
    notice->setTextFormat(Qt::PlainText);
    notice->setWordWrap(true);
    notice->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    notice->hide();

    auto picture = [this](const QSize& size) {
        auto* label = new QLabel(this);
        label->setFixedSize(size);
        label->setAlignment(Qt::AlignCenter);
        return label;
    };
    cover = picture({150, 200});
    photo = picture({120, 150});
    storagePhoto = picture({230, 200});
    // Four thumbnails and five holder photos, the same counts as the limits on State::thumbnails
    // and State::holderPhotos; push() clears any label the state has no picture for.
    for (int i = 0; i < 4; ++i)
        thumbnails << picture({60, 80});
    for (int i = 0; i < 5; ++i)
        holderPhotos << picture({60, 75});

    auto* grid = new QGridLayout;
    int row = 0;
    // Puts the label in column 0, the field in column 1 and an optional widget in column 2,
    // registers the label under its caption number, and adds label and field to a group so push()
    // can show or hide the whole row at once.
    auto addRow = [&](int caption, const QString& text, QWidget* field, QWidget* extra,
                      QList<QWidget*>* group) {
        auto* label = new QLabel(text, this);
        label->setBuddy(field);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
        if (extra)
            grid->addWidget(extra, row, 2);
        captions.addCaption(caption, label);
        if (group)
            *group << label << field;
        ++row;
    };
    // The issue field sits beside the ISBN on the same row, and the holders count beside the
    // borrower number.
    addRow(81, QStringLiteral("N° ISBN  "), itemCodeField, issueField, nullptr);
    addRow(82, QStringLiteral("N° Inventaire"), inventoryField, nullptr, nullptr);
    addRow(83, QStringLiteral("Titre     "), titleField, nullptr, &m_itemRow);
    addRow(84, QStringLiteral("Auteur   "), authorField, nullptr, &m_itemRow);
    addRow(85, QStringLiteral("Genre  "), genreField, nullptr, &m_itemRow);
    addRow(86, QStringLiteral("Lieu Rangement"), placeField, nullptr, &m_itemRow);
    addRow(87, QStringLiteral("N° Empr."), borrowerField, holdersCountField, nullptr);
    addRow(88, QStringLiteral("Nom     "), surnameField, nullptr, &m_nameRow);
    addRow(89, QString::fromUtf8("Prénom"), firstNameField, nullptr, &m_nameRow);
    addRow(90, QStringLiteral("Classe  "), classField, nullptr, &m_nameRow);
    addRow(91, QStringLiteral("Date retour"), dueDateField, nullptr, &m_nameRow);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {searchButton, returnButton, cancelButton})
        buttons->addWidget(button);
    buttons->addWidget(batchBox);
    buttons->addStretch();

    list = new QFrame(this);
    static_cast<QFrame*>(list)->setFrameShape(QFrame::StyledPanel);
    auto* listLayout = new QVBoxLayout(list);
    listHeading = new QLabel(list);
    listHeading->setTextFormat(Qt::PlainText);
    QFont bold = listHeading->font();
    bold.setBold(true);
    listHeading->setFont(bold);
    listLayout->addWidget(listHeading);
    // One label per possible list line; push() writes line i from State::listLines and empties the
    // labels past its end.
    for (int i = 0; i < ReturnDesk::ListLines; ++i) {
        auto* line = new QLabel(list);
        line->setTextFormat(Qt::PlainText); // titles and names are never markup
        listLayout->addWidget(line);
        listLines << line;
    }

    auto* holders = new QHBoxLayout;
    for (QLabel* p : holderPhotos)
        holders->addWidget(p);
    holders->addStretch();
    auto* strip = new QHBoxLayout;
    for (QLabel* t : thumbnails)
        strip->addWidget(t);
    strip->addStretch();

    auto* left = new QVBoxLayout;
    left->addLayout(grid);
    left->addLayout(buttons);
    left->addWidget(notice);
    left->addLayout(holders);
    left->addWidget(list);
    left->addStretch();
    auto* pictures = new QVBoxLayout;
    pictures->addWidget(cover);
    pictures->addWidget(photo);
    pictures->addWidget(storagePhoto);
    pictures->addLayout(strip);
    pictures->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(pictures);

    captions.addCaption(92, searchButton);
    captions.addCaption(93, returnButton);
    captions.addCaption(94, cancelButton);
    captions.addHint(80, cover);

    m_input.onChange(itemCodeField, [this] {
        // A thirteenth character ends a scan: its Return must not close the message the scan
        // may bring, nor confirm anything. A press code's add-on follows in the same scan and
        // goes on into the issue field.
        const QString text = itemCodeField->text();
        if (text.size() == 13 && !DeskSupport::isPeriodical(Codes::deskRepair(text)))
            m_burst->discardRestOfScan();
        // Runs on every change of the code, not only at Enter.
        step([this] { return m_desk.itemChanged(); });
    });
    m_input.onChange(inventoryField, [this] { step([this] { return m_desk.itemChanged(); }); });
    m_input.onEnter(itemCodeField, [this] { step([this] { return m_desk.itemEnter(); }); });
    m_input.onEnter(inventoryField, [this] { step([this] { return m_desk.itemEnter(); }); });
    // issueEnter() returns nothing, so the lambda supplies Next::Nothing for step().
    m_input.onEnter(issueField, [this] {
        step([this] {
            m_desk.issueEnter();
            return Next::Nothing;
        });
    });
    m_input.onEnter(borrowerField, [this] { step([this] { return m_desk.borrowerEnter(); }); });
    connect(searchButton, &QPushButton::clicked, this,
            [this] { step([this] { return m_desk.search(); }); });
    // What a scanner types onto "Rangement" decides between returning and showing another book.
    m_input.onConfirm(returnButton, [this](const QString& typed) {
        step([this, typed] { return m_desk.confirm(typed); });
    });
    connect(cancelButton, &QPushButton::clicked, this, [this] {
        step([this] {
            m_desk.cancel();
            return Next::Nothing;
        });
    });
    // Written straight into the state without a step; pull() reads the box again before every step
    // anyway, and push() blocks this signal when it sets the box back.
    connect(batchBox, &QCheckBox::toggled, this, [this](bool on) { m_desk.state().batch = on; });

    // The loans and holders the desk shows can be clicked.
    for (QList<QLabel*>* clickable : {&listLines, &thumbnails, &holderPhotos})
        for (QLabel* label : *clickable)
            label->installEventFilter(this);
}

// A left-button release counts as a click only if it is still inside the label and clicked() knows
// the label; a release dragged outside, or on another label, falls through to Panel.
bool ReturnDeskPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        auto* label = qobject_cast<QLabel*>(watched);
        if (label && mouse->button() == Qt::LeftButton &&
            label->rect().contains(mouse->position().toPoint()) && clicked(label))
            return true;
    }
    // A scan that reaches "Chercher" is not a search: said once, the rest of it swallowed.
    if (watched == searchButton && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Return, Enter and Space are left alone so a person can still press the button; any other
        // printable key means a scan landed on it.
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter &&
            key->key() != Qt::Key_Space && !key->text().isEmpty() && key->text().at(0).isPrint()) {
            m_burst->discardRestOfScan();
            // The desk speaks only after the quiet period plus 20 ms, once the remaining keys of
            // the scan have arrived and been swallowed; keyOnSearch() is not run through step(),
            // so no pull or push surrounds it.
            QTimer::singleShot(ScanBurstFilter::QuietMs + 20, this, [this] {
                runGuarded(m_library.prompter(), [this] { m_desk.keyOnSearch(); });
            });
            return true;
        }
    }
    return Panel::eventFilter(watched, event);
}

bool ReturnDeskPanel::clicked(QLabel* label) {
    if (const int n = int(listLines.indexOf(label)); n >= 0)
        step([this, n] { return m_desk.clickLine(n); });
    else if (const int n = int(thumbnails.indexOf(label)); n >= 0)
        step([this, n] { return m_desk.clickThumbnail(n); });
    else if (const int n = int(holderPhotos.indexOf(label)); n >= 0)
        step([this, n] { return m_desk.clickHolderPhoto(n); });
    else
        return false;
    return true;
}

// open() sets the desk's initial state before push() shows it; the push runs while a
// ScanInput::Quiet over m_input is alive.
void ReturnDeskPanel::prepare() {
    m_desk.open();
    ScanInput::Quiet quiet(m_input);
    push();
}

// Pulling first makes the desk work on what is typed now, not on what the last push wrote.
void ReturnDeskPanel::step(const std::function<Next()>& work) {
    pull();
    // Stays Nothing unless work() assigns it, in which case follow() does nothing.
    Next next = Next::Nothing;
    m_input.runStep(
        m_library.prompter(), [&] { next = work(); }, [this] { push(); });
    // Follows only after runStep has pushed, so a queued step pulls the fields exactly as this
    // step left them.
    follow(next);
}

void ReturnDeskPanel::follow(Next next) {
    switch (next) {
    case Next::Nothing:
        return;
    case Next::Search:
        // Further steps are queued instead of run here, and each goes through step() again with
        // its own pull and push.
        ScanInput::queue(this, [this] { step([this] { return m_desk.search(); }); });
        return;
    case Next::Show:
        ScanInput::queue(this, [this] { step([this] { return m_desk.searchToShow(); }); });
        return;
    case Next::Return:
        ScanInput::queue(this, [this] {
            step([this] {
                m_desk.shelve();
                return Next::Nothing;
            });
        });
        return;
    case Next::LoanDesk:
        // Does nothing when no loan desk was registered.
        if (openLoanDesk)
            openLoanDesk();
        return;
    }
}

void ReturnDeskPanel::pull() {
    ReturnDesk::State& s = m_desk.state();
    s.itemCode = itemCodeField->text();
    s.inventory = inventoryField->text();
    s.issue = issueField->text();
    s.borrower = borrowerField->text();
    s.batch = batchBox->isChecked();
    // Focus and discardScan are reset on every pull, so each acts only on the push right after the
    // step that set it.
    s.focus = Focus::Unchanged;
    s.discardScan = false;
}

void ReturnDeskPanel::push() {
    ReturnDesk::State& s = m_desk.state();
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
    setText(holdersCountField, s.holdersCount);
    // The signal is blocked so setting the box from the state does not write the state back
    // through the toggled handler.
    if (batchBox->isChecked() != s.batch) {
        const QSignalBlocker quiet(batchBox);
        batchBox->setChecked(s.batch);
    }

    issueField->setVisible(s.issueShown);
    for (QWidget* w : m_itemRow)
        w->setVisible(s.itemShown);
    for (QWidget* w : m_nameRow)
        w->setVisible(s.namesShown);
    list->setVisible(s.listShown);
    listHeading->setText(s.listHeading);
    for (int i = 0; i < listLines.size(); ++i)
        listLines[i]->setText(s.listLines.value(i));
    searchButton->setVisible(s.searchShown);
    returnButton->setVisible(s.returnShown);
    notice->setText(s.notice);
    // The notice takes no room when there is nothing to say.
    notice->setVisible(!s.notice.isEmpty());
    issueField->setStyleSheet(s.issueYellow ? QStringLiteral("background: yellow;") : QString());
    borrowerField->setStyleSheet(s.borrowerYellow ? QStringLiteral("background: yellow;")
                                                  : QString());

    // After a return the cover shrinks to 20 by 20 so the storage photo takes its place; otherwise
    // it gets its full 150 by 200 back.
    cover->setFixedSize(s.smallCover ? QSize(20, 20) : QSize(150, 200));
    const AppPaths& paths = m_library.paths();
    showPicture(cover, paths, s.cover);
    showPicture(photo, paths, s.photo);
    showPicture(storagePhoto, paths, s.storagePhoto);
    for (int i = 0; i < thumbnails.size(); ++i)
        showPicture(thumbnails[i], paths, s.thumbnails.value(i));
    for (int i = 0; i < holderPhotos.size(); ++i)
        showPicture(holderPhotos[i], paths, s.holderPhotos.value(i));

    // Set before the focus moves, so the rest of the scan cannot confirm on the newly focused
    // widget.
    if (s.discardScan)
        m_burst->discardRestOfScan(); // the rest of the scan never confirms by itself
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
    case Focus::Search:
        ScanInput::giveFocus(searchButton);
        break;
    case Focus::Return:
        ScanInput::giveFocus(returnButton);
        break;
    case Focus::Cancel:
        ScanInput::giveFocus(cancelButton);
        break;
    }
}
