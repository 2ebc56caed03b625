#pragma once

#include "borrowers/PupilImport.h"
#include "ui/Panel.h"

#include <functional>

class Library;
class QPushButton;
class QRadioButton;
class QTextBrowser;

// "&Importer Onde": the instructions, the three modes and the import of a pupil list, shown
// before anything changes.
class PupilImportPanel : public Panel {
    Q_OBJECT
public:
    explicit PupilImportPanel(Library& library, QWidget* parent = nullptr);
    static QString commandCaption() { return QStringLiteral("&Importer Onde"); }
    void prepare() override;

    QTextBrowser* page;
    QPushButton *importButton, *helpButton;
    QRadioButton *continueMode, *restartMode, *updateMode;

signals:
    // An import changed the borrowers: the window shows them.
    void imported();

private:
    Library& m_library;
};

// The import of a pupil list (or of a borrowers' text file): the notices, the file asked for,
// the plan shown by `preview` (true: apply it), a second question when it removes more than a
// quarter of the borrowers, then one transaction and what was done. False when nothing changed.
bool importBorrowers(Library& library, QWidget* parent, bool textFile, PupilImport::Mode mode,
                     const std::function<bool(const PupilImport::Plan&)>& preview);
// The preview window: the plan, "Importer" and "Annuler".
bool showImportPreview(QWidget* parent, const PupilImport::Plan& plan);
