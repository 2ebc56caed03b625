#pragma once

#include "circulation/LoanDesk.h"
#include "ui/Panel.h"
#include "ui/ScanInput.h"

#include <QList>
#include <functional>

class BarcodeView;
class Library;
class PanelHost;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class ScanBurstFilter;

// The loan desk as a pupil sees it: two scans and one Enter. The controls forward to the
// LoanDesk service and show its state after each step.
class LoanDeskPanel : public Panel {
    Q_OBJECT
public:
    // `host` shows the out and overdue lists for "0 livre"; without one (tests) that button
    // only writes the files.
    LoanDeskPanel(Library& library, PanelHost* host, QWidget* parent = nullptr);

    void prepare() override;
    LoanDesk& desk() { return m_desk; }
    // "Import Emprunts_Urgence.csv": asks for the file and proposes its first loan.
    void importEmergencyLoans();
    // Caption of the command that opens the desk.
    static QString commandCaption() { return QStringLiteral("&Emprunter"); }

    // "Rechercher" found a code nobody has catalogued and the user wants it catalogued now;
    // the desk is left as it is for the way back.
    std::function<void(const QString& code)> openNewBookEntry;
    // The way back: the stored code in the item field, today in the date field, the borrower
    // field focused for the card; nothing else changes.
    void showCatalogued(const QString& code);
    // "RETPRET" was scanned: the return desk, set by whoever registers both desks.
    std::function<void()> openReturnDesk;

    QLineEdit *itemCodeField, *inventoryField, *issueField;
    QLineEdit *titleField, *authorField, *genreField, *placeField;
    QLineEdit *borrowerField, *surnameField, *firstNameField, *classField;
    QLineEdit *dueDateField, *loanCountField, *lateCountField;
    QComboBox* durationChoice;
    QPushButton *searchButton, *lendButton, *cancelButton, *durationButton;
    QPushButton *forgotButton, *nameSearchButton, *endNameSearchButton;
    QPushButton *emergencyButton, *zeroLoansButton, *historyButton;
    QCheckBox* batchBox;
    BarcodeView *itemBarcode, *borrowerBarcode;
    QLabel *cover, *notLendableMark, *photo, *commentMark;
    QList<QLabel*> thumbnails;
    QToolButton *takePhotoButton, *chooseCameraButton;

private:
    // One step of the desk: the fields typed so far go to the service, the step runs (a
    // failure becomes a message), the desk shows the result, then what must follow is queued.
    void step(const std::function<LoanDesk::Next()>& work);
    void search();
    // A photo for the desk's borrower, who has none yet.
    void takePhoto();
    void pull();
    void push();
    void follow(LoanDesk::Next next);

    void zeroLoans();
    // "Historique des emprunts": the borrower's history folder in the "Fichier image" box.
    void showHistory();

    Library& m_library;
    PanelHost* m_host;
    LoanDesk m_desk;
    ScanInput m_input;
    ScanBurstFilter* m_burst;
    QList<QLabel*> m_itemLabels, m_nameLabels;
    QLabel *m_codeLabel = nullptr, *m_borrowerLabel = nullptr;
};
