/*
 * Builds the borrowers panel: an entry form that adds borrowers, bound boxes and a photo for the
 * grid's current row, navigation and photo buttons, and a grid of every Emprunteurs column.
 * BorrowerGridModel holds the rows read by BorrowerRecords and writes each edit through setValue,
 * then reads the row again. Its dataChanged signal and the grid's current-row change both lead to
 * showCurrent, which refills the bound boxes and the photo. reload reads the rows again in the
 * chosen sort and keeps the current borrower by number. Actions that touch the database run inside
 * runGuarded with the library's prompter.
 */
#include "borrowers/BorrowersPanel.h"

#include "core/AppPaths.h"
#include "core/ImageSource.h"
#include "core/Library.h"
#include "core/Progress.h"
#include "core/Prompter.h"
#include "db/BorrowerStore.h"
#include "ui/CaptionTable.h"
#include "ui/Guarded.h"
#include "ui/PictureLabel.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <variant>

// The grid's rows: every column of Emprunteurs, edits written at once.
class BorrowerGridModel : public QAbstractTableModel {
public:
    // The column list is read once. Its order matches Borrower::fields(), which text() indexes, so
    // a grid column and a field share one index.
    BorrowerGridModel(BorrowerRecords& records, Library& library, QObject* parent)
        : QAbstractTableModel(parent), m_records(records), m_library(library),
          m_columns(BorrowerRecords::columns()) {}

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(m_columns.size());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return m_columns.value(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        Qt::ItemFlags f = QAbstractTableModel::flags(index);
        if (index.column() > 0) // the number is the row's own
            f |= Qt::ItemIsEditable;
        return f;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        // The edit role returns the shown text too, so an editor opens holding what the cell
        // displays.
        return text(m_rows.at(index.row()), index.column());
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (!index.isValid() || role != Qt::EditRole)
            return false;
        // The number is taken before the write because the row in m_rows is replaced once the
        // write succeeds.
        const qint64 number = m_rows.at(index.row()).NumEmprunteur;
        bool written = false;
        // `written` becomes true only when the lambda runs to its end. A refused value shows its
        // message and leaves the cell as it was.
        runGuarded(m_library.prompter(), [&] {
            const Outcome set =
                m_records.setValue(number, m_columns.at(index.column()), value.toString());
            if (!set) {
                m_library.prompter().warn(set.text());
                return;
            }
            // Reading the stored row again makes the grid show what was written, for example 15
            // after "015" was typed in a number column.
            if (const std::optional<Borrower> row = BorrowerStore::find(m_library.db(), number))
                m_rows[index.row()] = *row;
            written = true;
        });
        // The whole row is announced as changed. Through the panel's connection, this also
        // refreshes the bound boxes.
        if (written)
            emit dataChanged(this->index(index.row(), 0),
                             this->index(index.row(), columnCount() - 1));
        return written;
    }

    // A reset drops the view's current index, so callers move to a row afterwards.
    void setRows(QList<Borrower> rows) {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    const Borrower& row(int i) const { return m_rows.at(i); }
    // A linear search by borrower number that returns -1 when the number is not among the rows.
    int rowOf(qint64 number) const {
        for (int i = 0; i < m_rows.size(); ++i)
            if (m_rows.at(i).NumEmprunteur == number)
                return i;
        return -1;
    }
    QString column(int i) const { return m_columns.value(i); }

    // Each field is a member pointer inside a variant. Text is shown as it is, dates as
    // dd/MM/yyyy, booleans as "1" or "0", and other numbers in decimal. An index outside the field
    // list gives empty text.
    static QString text(const Borrower& row, int column) {
        const auto& fields = Borrower::fields().fields();
        if (column < 0 || column >= int(fields.size()))
            return {};
        return std::visit(
            [&row](auto member) -> QString {
                const auto& v = row.*member;
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, QString>)
                    return v;
                else if constexpr (std::is_same_v<T, QDate>)
                    return v.toString(QStringLiteral("dd/MM/yyyy"));
                else if constexpr (std::is_same_v<T, bool>)
                    return v ? QStringLiteral("1") : QStringLiteral("0");
                else
                    return QString::number(v);
            },
            fields[column].member);
    }

private:
    BorrowerRecords& m_records;
    Library& m_library;
    QStringList m_columns;
    QList<Borrower> m_rows;
};

namespace {
// Grid editors hold no more than their column.
class WidthDelegate : public QStyledItemDelegate {
public:
    // Keeps a reference to the model so an editor's column index can be turned back into a column
    // name.
    WidthDelegate(const BorrowerGridModel& model, QObject* parent)
        : QStyledItemDelegate(parent), m_model(model) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            const int width = BorrowerRecords::width(m_model.column(index.column()));
            // Number columns report width 0 and get 10 characters, which is the length of
            // 2147483647, the largest number wholeNumber accepts.
            line->setMaxLength(width > 0 ? width : 10);
        }
        return editor;
    }

private:
    const BorrowerGridModel& m_model;
};

// The panel's own gauge, shown while a pass runs.
class GaugeProgress : public Progress {
public:
    explicit GaugeProgress(QProgressBar* bar) : m_bar(bar) {}

protected:
    // Values are clamped to INT_MAX because QProgressBar takes int. Events are processed without
    // user input, so the bar repaints during a pass while clicks wait.
    void report() override {
        m_bar->setFormat(label() + QStringLiteral(" %p%"));
        m_bar->setMaximum(int(qMin<qint64>(total(), INT_MAX)));
        m_bar->setValue(int(qMin<qint64>(current(), INT_MAX)));
        m_bar->show();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    void done() override { m_bar->hide(); }

private:
    QProgressBar* m_bar;
};

// A line edit that holds at most `maxLength` characters.
QLineEdit* box(QWidget* parent, int maxLength) {
    auto* edit = new QLineEdit(parent);
    edit->setMaxLength(maxLength);
    return edit;
}

QToolButton* tool(QWidget* parent, QStyle::StandardPixmap icon, const QString& hint) {
    auto* button = new QToolButton(parent);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolTip(hint);
    return button;
}
} // namespace

BorrowersPanel::BorrowersPanel(Library& library, QWidget* parent)
    : Panel(parent), m_library(library), m_records(library.db()), m_photos(library) {
    setObjectName(QStringLiteral("BorrowersPanel"));
    CaptionTable& captions = library.captions();
    // Each box's limit is its column's width in Emprunteurs.
    const auto width = [](const char* column) {
        return BorrowerRecords::width(QString::fromLatin1(column));
    };

    auto* heading = new QLabel(QStringLiteral(" Menu emprunteurs "), this);
    QFont big = heading->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    heading->setFont(big);
    captions.addCaption(135, heading);

    // The entry form.
    surnameBox = box(this, width("EmpNom"));
    firstNameBox = box(this, width("EmpPrenom"));
    classBox = box(this, width("Classe"));
    schoolBox = box(this, width("Etablissement"));
    mailBox = box(this, width("Mail"));
    addressBox = box(this, width("NumRNE"));
    townBox = box(this, width("NumINE_EAN13"));
    countryBox = box(this, width("RNE"));
    yearBox = box(this, width("Niveau"));
    // The fee box allows 9 digits, so any fee it accepts fits below the 2147483647 limit.
    feeBox = box(this, 9);
    // The box starts at 0, the value a blank fee would store anyway.
    feeBox->setText(QStringLiteral("0"));
    addButton = new QPushButton(QStringLiteral("Ajouter"), this);
    captions.addCaption(143, addButton);

    auto* form = new QFormLayout;
    const QList<QPair<int, QPair<const char*, QLineEdit*>>> labelled = {
        {136, {"NOM", surnameBox}},
        {137, {"Prénom", firstNameBox}},
        {138, {"Classe", classBox}},
        {139, {"Ecole", schoolBox}},
        {140, {"Mail", mailBox}}};
    // Each form label is registered with captions under its index, next to its box.
    for (const auto& [index, pair] : labelled) {
        auto* label = new QLabel(QString::fromUtf8(pair.first), this);
        captions.addCaption(index, label);
        form->addRow(label, pair.second);
    }
    auto* optional = new QGroupBox(QStringLiteral("Optionnel"), this);
    auto* optionalForm = new QFormLayout(optional);
    optionalForm->addRow(QStringLiteral("Adresse"), addressBox);
    optionalForm->addRow(QStringLiteral("Ville"), townBox);
    optionalForm->addRow(QStringLiteral("Pays"), countryBox);
    optionalForm->addRow(QStringLiteral("Année"), yearBox);
    optionalForm->addRow(QStringLiteral("Cotisation"), feeBox);
    auto* entry = new QVBoxLayout;
    entry->addLayout(form);
    entry->addWidget(optional);
    entry->addWidget(addButton);
    entry->addStretch();

    // The current borrower.
    currentSurname = box(this, width("EmpNom"));
    currentFirstName = box(this, width("EmpPrenom"));
    currentClass = box(this, width("Classe"));
    currentSchool = box(this, width("Etablissement"));
    currentMail = box(this, width("Mail"));
    // The number is shown only; no column is ever written from this box.
    currentNumber = new QLineEdit(this);
    currentNumber->setReadOnly(true);
    auto* bound = new QFormLayout;
    bound->addRow(QStringLiteral("Nom"), currentSurname);
    bound->addRow(QString::fromUtf8("Prénom"), currentFirstName);
    bound->addRow(QStringLiteral("Classe"), currentClass);
    bound->addRow(QStringLiteral("Ecole"), currentSchool);
    bound->addRow(QStringLiteral("Mail"), currentMail);
    bound->addRow(QString::fromUtf8("Numéro Emprunteur"), currentNumber);

    photo = new QLabel(this);
    photo->setFixedSize(160, 200);
    photo->setAlignment(Qt::AlignCenter);
    takePhotoButton = tool(this, QStyle::SP_DialogOpenButton, QStringLiteral("Prendre une photo"));
    chooseSourceButton = tool(this, QStyle::SP_ComputerIcon, QStringLiteral("Choisir la webcam"));
    chooseExistingButton =
        new QPushButton(QString::fromUtf8("Ou choisir une image déjà enregistrée"), this);
    captions.addCaption(142, chooseExistingButton);
    automaticButton = new QPushButton(QStringLiteral("Lancer un choix automatique d'image"), this);
    automaticButton->setToolTip(
        QString::fromUtf8("Donnera une image alétoirement choisie pour chaque emprunteur"));
    captions.addCaption(141, automaticButton);
    previousButton = new QPushButton(QStringLiteral("<"), this);
    previousButton->setToolTip(QString::fromUtf8("Affiche l'emprunteur précédent"));
    nextButton = new QPushButton(QStringLiteral(">"), this);
    nextButton->setToolTip(QStringLiteral("Affiche l'emprunteur suivant"));

    firstRow = tool(this, QStyle::SP_MediaSkipBackward, QStringLiteral("Premier emprunteur"));
    previousRow =
        tool(this, QStyle::SP_MediaSeekBackward, QString::fromUtf8("Emprunteur précédent"));
    nextRow = tool(this, QStyle::SP_MediaSeekForward, QStringLiteral("Emprunteur suivant"));
    lastRow = tool(this, QStyle::SP_MediaSkipForward, QStringLiteral("Dernier emprunteur"));
    deleteRow = tool(this, QStyle::SP_TrashIcon, QStringLiteral("Supprimer cet emprunteur"));
    refreshRows = tool(this, QStyle::SP_BrowserReload, QStringLiteral("Relire la liste"));
    auto* navigator = new QHBoxLayout;
    for (QToolButton* b : {firstRow, previousRow, nextRow, lastRow, deleteRow, refreshRows})
        navigator->addWidget(b);
    navigator->addStretch();

    auto* photoTools = new QVBoxLayout;
    photoTools->addWidget(takePhotoButton);
    photoTools->addWidget(chooseSourceButton);
    photoTools->addStretch();
    auto* photoRow = new QHBoxLayout;
    photoRow->addWidget(photo);
    photoRow->addLayout(photoTools);
    auto* arrows = new QHBoxLayout;
    arrows->addWidget(previousButton);
    arrows->addWidget(nextButton);
    arrows->addStretch();
    auto* photoColumn = new QVBoxLayout;
    photoColumn->addLayout(photoRow);
    photoColumn->addLayout(arrows);
    photoColumn->addWidget(chooseExistingButton);
    photoColumn->addWidget(automaticButton);
    photoColumn->addStretch();
    auto* currentColumn = new QVBoxLayout;
    currentColumn->addLayout(bound);
    currentColumn->addLayout(navigator);
    currentColumn->addStretch();

    m_model = new BorrowerGridModel(m_records, library, this);
    grid = new QTableView(this);
    grid->setModel(m_model);
    // The delegate is parented to the grid and reads the model for each editor it creates.
    grid->setItemDelegate(new WidthDelegate(*m_model, grid));
    // Whole-row, single selection: the current row is the one borrower that the bound boxes, photo
    // and delete button act on.
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionsClickable(true);
    gauge = new QProgressBar(this);
    gauge->hide();

    auto* top = new QHBoxLayout;
    top->addLayout(entry, 1);
    top->addLayout(currentColumn, 1);
    top->addLayout(photoColumn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(top);
    layout->addWidget(grid, 1);
    layout->addWidget(gauge);

    connect(addButton, &QPushButton::clicked, this, [this] { add(); });
    // Pressing Enter in any entry box adds the borrower, as the button does.
    for (QLineEdit* b : {surnameBox, firstNameBox, classBox, schoolBox, mailBox, addressBox,
                         townBox, countryBox, yearBox, feeBox})
        connect(b, &QLineEdit::returnPressed, this, [this] { add(); });
    const QList<QPair<const char*, QLineEdit*>> boundBoxes = {{"EmpNom", currentSurname},
                                                              {"EmpPrenom", currentFirstName},
                                                              {"Classe", currentClass},
                                                              {"Etablissement", currentSchool},
                                                              {"Mail", currentMail}};
    // The column name and box pointer are copied for each connection, so every lambda keeps its
    // own pair after the loop ends.
    for (const auto& [column, edit] : boundBoxes) {
        const QString name = QString::fromLatin1(column);
        QLineEdit* boxEdited = edit;
        connect(edit, &QLineEdit::editingFinished, this,
                [this, name, boxEdited] { writeBound(name, boxEdited); });
    }
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { showCurrent(); });
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] { showCurrent(); });
    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { sortBy(column); });
    // step() makes a handler that moves by `delta` from the current row. move ignores a row out of
    // range, so "<" on the first row does nothing. With no current row, row() is -1, so ">" goes
    // to row 0.
    const auto step = [this](int delta) {
        return [this, delta] { move(grid->currentIndex().row() + delta); };
    };
    connect(previousButton, &QPushButton::clicked, this, step(-1));
    connect(nextButton, &QPushButton::clicked, this, step(1));
    connect(previousRow, &QToolButton::clicked, this, step(-1));
    connect(nextRow, &QToolButton::clicked, this, step(1));
    connect(firstRow, &QToolButton::clicked, this, [this] { move(0); });
    // On an empty grid this asks for row -1, which move ignores.
    connect(lastRow, &QToolButton::clicked, this, [this] { move(m_model->rowCount() - 1); });
    connect(deleteRow, &QToolButton::clicked, this, [this] { removeCurrent(); });
    connect(refreshRows, &QToolButton::clicked, this, [this] { reload(); });

    // The rows are read again only when a picture was stored. That reload ends in showCurrent,
    // which shows the new photo.
    connect(takePhotoButton, &QToolButton::clicked, this, [this] {
        runGuarded(m_library.prompter(), [this] {
            if (!current())
                return;
            if (m_photos.take(who()))
                reload();
        });
    });
    connect(chooseSourceButton, &QToolButton::clicked, this,
            [this] { m_library.imageSource().chooseSource(); });
    // The rows are read again first. The bound boxes and photo are refreshed only when a copy was
    // made, because NimImage is left unchanged and no reload is needed.
    connect(chooseExistingButton, &QPushButton::clicked, this, [this] {
        runGuarded(m_library.prompter(), [this] {
            reload();
            if (current() && m_photos.chooseExisting(who()))
                showCurrent();
        });
    });
    connect(automaticButton, &QPushButton::clicked, this, [this] {
        runGuarded(m_library.prompter(), [this] {
            // The gauge's progress object lives only for this pass.
            GaugeProgress progress(gauge);
            m_photos.chooseAutomatically(&progress);
            showCurrent();
        });
    });
}

// Runs when the panel is shown: the gauge is hidden, the rows are reread, and the cursor is put in
// the surname box.
void BorrowersPanel::prepare() {
    gauge->hide();
    reload();
    surnameBox->setFocus();
}

// The borrower on the grid's current row, or nothing when there is no valid current row.
std::optional<Borrower> BorrowersPanel::current() const {
    const int row = grid->currentIndex().row();
    if (row < 0 || row >= m_model->rowCount())
        return std::nullopt;
    return m_model->row(row);
}

// With no current row, the Who is empty and its number is 0.
BorrowerPhotos::Who BorrowersPanel::who() const {
    const std::optional<Borrower> b = current();
    return b ? BorrowerPhotos::Who{b->NumEmprunteur, b->EmpNom, b->EmpPrenom}
             : BorrowerPhotos::Who{};
}

void BorrowersPanel::select(qint64 number) {
    move(m_model->rowOf(number));
}

// The current column is kept, or column 0 when there is none. showCurrent is called directly
// because currentRowChanged does not fire when the row stays the same, such as after a reload.
void BorrowersPanel::move(int row) {
    if (row < 0 || row >= m_model->rowCount())
        return;
    const QModelIndex at = m_model->index(row, qMax(0, grid->currentIndex().column()));
    grid->setCurrentIndex(at);
    grid->scrollTo(at);
    showCurrent();
}

// Without `keep`, the current borrower is kept. When that number is gone after rereading, row 0 is
// selected. On an empty grid move returns at once, so showCurrent is called to clear and disable
// the boxes.
void BorrowersPanel::reload(std::optional<qint64> keep) {
    if (!keep)
        if (const std::optional<Borrower> b = current())
            keep = b->NumEmprunteur;
    m_model->setRows(m_records.rows(m_sortColumn, m_descending));
    const int row = keep ? m_model->rowOf(*keep) : -1;
    move(row >= 0 ? row : 0);
    if (m_model->rowCount() == 0)
        showCurrent();
}

// Every bound box gets the current borrower's value, or is cleared and disabled when there is no
// current borrower.
void BorrowersPanel::showCurrent() {
    const std::optional<Borrower> b = current();
    const QList<QPair<QLineEdit*, QString>> values = {
        {currentSurname, b ? b->EmpNom : QString()},
        {currentFirstName, b ? b->EmpPrenom : QString()},
        {currentClass, b ? b->Classe : QString()},
        {currentSchool, b ? b->Etablissement : QString()},
        {currentMail, b ? b->Mail : QString()},
        {currentNumber, b ? QString::number(b->NumEmprunteur) : QString()}};
    for (const auto& [edit, text] : values) {
        edit->setText(text);
        edit->setEnabled(b.has_value());
    }
    const AppPaths& paths = m_library.paths();
    // A photo replaced under the same name must be read again.
    photo->setProperty("picture", QVariant());
    const Picture picture =
        PictureFiles::photo(paths, b ? b->EmpNom : QString(), b ? b->EmpPrenom : QString());
    showPicture(photo, paths, picture);
    if (photo->pixmap().isNull()) // an unreadable photo was deleted: the placeholder shows
        showPicture(photo, paths, PictureFiles::photo(paths, QString(), QString()));
    // Taking a photo, choosing one, and deleting all need a current borrower.
    for (QWidget* w : QList<QWidget*>{takePhotoButton, chooseExistingButton, deleteRow})
        w->setEnabled(b.has_value());
}

void BorrowersPanel::add() {
    // An empty surname returns no number and no error, so nothing is said. A refused fee is named,
    // and its box is selected so it can be retyped.
    runGuarded(m_library.prompter(), [this] {
        BorrowerRecords::Entry entry{surnameBox->text(), firstNameBox->text(), classBox->text(),
                                     schoolBox->text(),  mailBox->text(),      addressBox->text(),
                                     townBox->text(),    countryBox->text(),   yearBox->text(),
                                     feeBox->text()};
        QString error;
        const std::optional<qint64> number = m_records.add(entry, &error);
        if (!number) {
            if (!error.isEmpty()) {
                m_library.prompter().warn(error);
                feeBox->setFocus();
                feeBox->selectAll();
            }
            return;
        }
        // A fee left blank was stored as 0, and the box shows that again.
        if (feeBox->text().trimmed().isEmpty())
            feeBox->setText(QStringLiteral("0"));
        // Reloading on the new number selects the borrower just added. Class and school stay
        // filled for the next entry, and surname, first name and mail are cleared.
        reload(*number);
        surnameBox->clear();
        firstNameBox->clear();
        mailBox->clear();
        surnameBox->setFocus();
    });
}

// A header click sorts on that column. The library's toggle chooses the direction: " DESC" means
// descending, and any other value means ascending.
void BorrowersPanel::sortBy(int column) {
    const QString name = m_model->column(column);
    if (name.isEmpty())
        return;
    m_sortColumn = name;
    m_descending = m_library.toggleGridSort() == QLatin1String(" DESC");
    runGuarded(m_library.prompter(), [this] { reload(); });
}

// Only text the user changed is written. Clearing the modified flag first stops a second
// editingFinished, such as focus leaving after Enter, from writing the same value again.
void BorrowersPanel::writeBound(const QString& column, QLineEdit* edit) {
    const std::optional<Borrower> b = current();
    if (!b || !edit->isModified())
        return;
    edit->setModified(false);
    const int row = m_model->rowOf(b->NumEmprunteur);
    // The index in columns() is the model's column index for the same name.
    const int col = BorrowerRecords::columns().indexOf(column);
    // A value written shows through the model's change; a refused one puts the row back.
    if (!m_model->setData(m_model->index(row, col), edit->text(), Qt::EditRole))
        showCurrent();
}

// The question is asked before anything is touched. Cancelling leaves the grid as it was.
void BorrowersPanel::removeCurrent() {
    const std::optional<Borrower> b = current();
    if (!b)
        return;
    Prompter& prompter = m_library.prompter();
    if (!prompter.confirm(QString::fromUtf8("Supprimer l'emprunteur n° %1 (%2 %3) ?")
                              .arg(b->NumEmprunteur)
                              .arg(b->EmpNom, b->EmpPrenom),
                          QStringLiteral("Suppression")))
        return;
    runGuarded(prompter, [&] {
        // The row is remembered so that the row now at the same place, or the new last row,
        // becomes current. For example, deleting row 4 of 5 leaves 4 rows, and move(3) is called.
        const int row = grid->currentIndex().row();
        if (const Outcome removed = m_records.remove(b->NumEmprunteur); !removed) {
            prompter.warn(removed.text());
            return;
        }
        // setRows is used here instead of reload, because reload would look for the deleted number
        // and fall back to row 0. When the grid empties, move gets -1 and showCurrent clears the
        // boxes.
        m_model->setRows(m_records.rows(m_sortColumn, m_descending));
        move(qMin(row, m_model->rowCount() - 1));
        if (m_model->rowCount() == 0)
            showCurrent();
    });
}
