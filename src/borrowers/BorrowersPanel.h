#pragma once

#include "borrowers/BorrowerPhotos.h"
#include "borrowers/BorrowerRecords.h"
#include "ui/Panel.h"

#include <optional>

class BorrowerGridModel;
class Library;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class QToolButton;

// " Menu emprunteurs ": a borrower typed by hand, the borrowers browsed one by one or in the
// grid, and their photos.
class BorrowersPanel : public Panel {
    Q_OBJECT
public:
    explicit BorrowersPanel(Library& library, QWidget* parent = nullptr);
    static QString commandCaption() { return QStringLiteral("N&ouvel emprunteur"); }

    void prepare() override;

    // The entry form.
    QLineEdit *surnameBox, *firstNameBox, *classBox, *schoolBox, *mailBox;
    QLineEdit *addressBox, *townBox, *countryBox, *yearBox, *feeBox;
    QPushButton* addButton;
    // The current borrower, bound to its row.
    QLineEdit *currentSurname, *currentFirstName, *currentClass, *currentSchool, *currentMail,
        *currentNumber;
    QLabel* photo;
    QToolButton *takePhotoButton, *chooseSourceButton;
    QPushButton *chooseExistingButton, *automaticButton, *previousButton, *nextButton;
    QToolButton *firstRow, *previousRow, *nextRow, *lastRow, *deleteRow, *refreshRows;
    QTableView* grid;
    QProgressBar* gauge;

    // The borrower the panel stands on.
    std::optional<Borrower> current() const;
    // Moves to the borrower of that number (nothing when it is not listed).
    void select(qint64 number);

private:
    void add();
    void reload(std::optional<qint64> keep = std::nullopt);
    void showCurrent();
    void move(int row);
    void sortBy(int column);
    void writeBound(const QString& column, QLineEdit* box);
    void removeCurrent();
    BorrowerPhotos::Who who() const;

    Library& m_library;
    BorrowerRecords m_records;
    BorrowerPhotos m_photos;
    BorrowerGridModel* m_model;
    QString m_sortColumn;
    bool m_descending = false;
};
