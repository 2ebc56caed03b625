#pragma once

#include "catalogue/NewBookEntry.h"
#include "ui/EntryPoints.h"
#include "ui/Panel.h"
#include "ui/ScanInput.h"

#include <QList>
#include <QPoint>
#include <functional>
#include <memory>

class BarcodeView;
class BookLookup;
class Library;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class ScanBurstFilter;

// The books panel: "Tableau" and "Compléments" for browsing and editing, "Essentiel" where
// books are catalogued, and under them the persistent fields and the six latest covers. The
// controls forward to the NewBookEntry service and show its state after each step.
class BooksPanel : public Panel, public NewBookEntryPoint {
    Q_OBJECT
public:
    // `lookup`: the bibliographic sources; null: the look-up chain of the settings in force.
    BooksPanel(Library& library, QWidget* parent = nullptr, BookLookup* lookup = nullptr);
    ~BooksPanel() override;

    void prepare() override;
    // "Importer de la liste N° ISBN"; false (and told) when the list cannot be read.
    bool importList();
    void catalogueForLoanDesk(const QString& code,
                              std::function<void(const QString& stored)> back) override;
    NewBookEntry& entry() { return m_entry; }

    // "RETPRET" was scanned: the return desk, set by whoever registers the panel.
    std::function<void()> openReturnDesk;

    QTabWidget* tabs;
    QLineEdit *scanField, *titleField, *authorField, *publisherField, *dateField, *pagesField;
    QLineEdit *bindingField, *priceField, *codeField, *isbn10Field, *deweyField, *imagesField;
    QLineEdit *copiesField, *issueField, *ownerField, *themeField;
    QPlainTextEdit* summaryBox;
    QComboBox *placeChoice, *genreChoice;
    QCheckBox* printBox;
    BarcodeView* barcode;
    QLabel *scanCaption, *copiesOfTitle, *lastNumber, *cover, *latestCover, *latestPlace;
    QList<QLabel*> strip;
    QPushButton *saveButton, *manualButton, *scanModeButton, *editButton, *clearButton;
    QPushButton *stopButton, *nextButton, *helpButton, *issueOkButton, *deweyButton;
    QToolButton* tipButton;
    QFrame *issueBox, *waitPanel;
    QLabel* waitStatus;
    QPlainTextEdit* traceBox;

protected:
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Next = NewBookEntry::Next;
    // One step of the entry: the fields go to the service, `work` runs (a failure becomes a
    // message), the panel shows the result, then what must follow is queued.
    void step(const std::function<Next()>& work);
    void pull();
    void push();
    void follow(Next next);
    void save();
    void flyNewestCover();
    void showWaiting(const QString& text);
    void deweyLookup();

    Library& m_library;
    std::unique_ptr<BookLookup> m_ownLookup;
    NewBookEntry m_entry;
    ScanInput m_input;
    ScanBurstFilter* m_burst;
    std::function<void(const QString&)> m_backToLoanDesk;
    QWidget* m_essential;
    QPoint m_dragFrom;
};
