/*
 * A panel with a text box and a "Sauvegarder" button: the typed lines, minus trailing blank ones,
 * are appended to the offline ISBN list through OfflineList::append, and the library's prompter
 * reports the error or the number of lines added.
 */
#include "catalogue/OfflineListPanel.h"

#include "catalogue/OfflineList.h"
#include "core/Library.h"
#include "core/Prompter.h"
#include "ui/CaptionTable.h"
#include "ui/Guarded.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

OfflineListPanel::OfflineListPanel(Library& library, QWidget* parent)
    : Panel(parent), m_library(library) {
    setObjectName(QStringLiteral("OfflineListPanel"));
    auto* caption = new QLabel(
        QString::fromUtf8("Cette fonction sert à stoquer des N° Isbn dans un fichier"), this);
    box = new QPlainTextEdit(this);
    saveButton = new QPushButton(QStringLiteral("Sauvegarder"), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(box, 1);
    layout->addWidget(saveButton, 0, Qt::AlignLeft);
    library.captions().addCaption(222, caption);
    library.captions().addCaption(223, saveButton);
    connect(saveButton, &QPushButton::clicked, this,
            [this] { runGuarded(m_library.prompter(), [this] { save(); }); });
}

void OfflineListPanel::prepare() {
    box->setFocus();
}

void OfflineListPanel::save() {
    QStringList lines = box->toPlainText().split(QLatin1Char('\n'));
    // Only trailing blank lines are dropped; blank lines between codes stay and go to append as
    // they are. Text "123\n456\n" splits into "123", "456" and "", so two lines are saved and the
    // message says 2.
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast(); // the line end after the last code is not a line
    if (lines.isEmpty())
        return;
    const Outcome saved = OfflineList::append(m_library.paths(), lines);
    if (!saved) {
        m_library.prompter().error(saved.text());
        return;
    }
    // The box is emptied only after a successful append, so a failed save leaves the typed codes
    // in place to try again.
    box->clear();
    m_library.prompter().info(
        QString::fromUtf8("%1 N° ajouté(s) à hors_connexion.csv.").arg(lines.size()));
}
