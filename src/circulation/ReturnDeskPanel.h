#pragma once

#include "circulation/ReturnDesk.h"
#include "ui/EntryPoints.h"
#include "ui/Panel.h"
#include "ui/ScanInput.h"

#include <QList>
#include <functional>

class Library;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class ScanBurstFilter;

// The return desk: scan the item, check who had it, Enter shelves it. The controls forward to
// the ReturnDesk service and show its state after each step.
class ReturnDeskPanel : public Panel {
    Q_OBJECT
public:
    explicit ReturnDeskPanel(Library& library, QWidget* parent = nullptr);

    void prepare() override;
    ReturnDesk& desk() { return m_desk; }
    static QString commandCaption() { return returnDeskCaption(); }

    // "RETPRET" was scanned: the loan desk, set by whoever registers both desks.
    std::function<void()> openLoanDesk;

    QLineEdit *itemCodeField, *inventoryField, *issueField;
    QLineEdit *titleField, *authorField, *genreField, *placeField;
    QLineEdit *borrowerField, *surnameField, *firstNameField, *classField, *dueDateField;
    QLineEdit* holdersCountField;
    QPushButton *searchButton, *returnButton, *cancelButton;
    QCheckBox* batchBox;
    QLabel *cover, *photo, *storagePhoto;
    QLabel* notice;
    QList<QLabel*> thumbnails, holderPhotos;
    QWidget* list;
    QLabel* listHeading;
    QList<QLabel*> listLines;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void step(const std::function<ReturnDesk::Next()>& work);
    void pull();
    void push();
    void follow(ReturnDesk::Next next);
    // A click on a list line, a loan thumbnail or a holder photo; false for other labels.
    bool clicked(QLabel* label);

    Library& m_library;
    ReturnDesk m_desk;
    ScanInput m_input;
    ScanBurstFilter* m_burst;
    QList<QWidget*> m_itemRow, m_nameRow;
};
