/*
 * Dialog that lists the language files and stores the chosen name in the settings file. refresh()
 * rebuilds the list from the languages folder each time it runs and marks the language in force.
 * confirm() checks the choice, stores it, asks for a restart and closes the dialog. The new
 * language takes effect only at the next start.
 */
#include "app/LanguageWindow.h"

#include "core/AppPaths.h"
#include "core/Library.h"
#include "core/Prompter.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

LanguageWindow::LanguageWindow(Library& library, QWidget* parent)
    : QDialog(parent), m_library(library) {
    setWindowTitle(QStringLiteral("Language"));
    auto* layout = new QVBoxLayout(this);
    m_label = new QLabel(QStringLiteral("Language "), this);
    m_choice = new QComboBox(this);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    layout->addWidget(m_label);
    layout->addWidget(m_choice);
    layout->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, &LanguageWindow::confirm);
}

void LanguageWindow::refresh() {
    m_choice->clear();
    const QDir dir(m_library.paths().path(AppPaths::LanguagesDir));
    // Only plain files whose names end in .txt, in any letter case, are listed, sorted by name.
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
        if (name.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive))
            m_choice->addItem(name);
    m_label->setText(QStringLiteral("Language ") + m_library.settings().storedLanguage());
    // Selects the language in force when its file is listed; otherwise the first entry stays
    // selected.
    const int current = m_choice->findText(m_library.settings().language);
    if (current >= 0)
        m_choice->setCurrentIndex(current);
}

void LanguageWindow::confirm() {
    const QString name = m_choice->currentText();
    const QString ini = m_library.paths().path(AppPaths::Settings);
    // Returns silently, storing nothing, when the settings file is absent, the name does not end
    // in lower-case .txt, or isSafeFileName rejects it.
    if (!QFileInfo::exists(ini) || name.right(4) != QLatin1String(".txt") ||
        !AppPaths::isSafeFileName(name))
        return;
    Settings& settings = m_library.settings();
    // On a failed store the message is shown and the dialog stays open.
    if (const Outcome stored = settings.storeLanguage(name); !stored) {
        m_library.prompter().error(stored.text());
        return;
    }
    m_label->setText(QStringLiteral("Language ") + settings.storedLanguage());
    m_library.prompter().info(QStringLiteral("Restart Pretalis"));
    accept();
}
