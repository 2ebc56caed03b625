/*
 * A dialog with a read-only text area and two buttons, filled from Languages/info_<language> each
 * time it is used. prepare takes the window title and button texts from the file's first three
 * lines and shows a randomly drawn tip line. During a stock-take, prepare instead shows everything
 * after a marker line. nextTip draws again among the non-empty lines. Every call reads the file
 * afresh, and all draws go through m_random.
 */
#include "app/TipsWindow.h"

#include "core/AppPaths.h"
#include "core/Clock.h"
#include "core/Library.h"
#include "core/TextFile.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
const QString kTitle = QString::fromUtf8("Le Saviez-vous ?  ¿Sabía usted ?");
}

TipsWindow::TipsWindow(Library& library, QWidget* parent)
    : QDialog(parent), m_library(library),
      m_random([](int bound) { return int(QRandomGenerator::global()->bounded(bound)); }) {
    setWindowTitle(kTitle);
    auto* layout = new QVBoxLayout(this);
    m_text = new QTextEdit(this);
    m_text->setReadOnly(true);
    m_text->setAcceptRichText(false);
    auto* buttons = new QHBoxLayout;
    m_next = new QPushButton(QStringLiteral("Suivant"), this);
    m_close = new QPushButton(QStringLiteral("Terminer"), this);
    buttons->addStretch();
    buttons->addWidget(m_next);
    buttons->addWidget(m_close);
    layout->addWidget(m_text);
    layout->addLayout(buttons);
    connect(m_next, &QPushButton::clicked, this, &TipsWindow::nextTip);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    resize(520, 260);
}

QStringList TipsWindow::readFile(bool* ok) const {
    const QString language = m_library.settings().language;
    const QString name = QStringLiteral("info_") + language;
    // The prefixed name must still be a plain file name. If it is not, *ok is set to false and
    // nothing is read outside Languages/.
    if (!AppPaths::isSafeFileName(name)) {
        *ok = false;
        return {};
    }
    return TextFile::readLines(
        m_library.paths().path(QStringLiteral("%1/%2").arg(AppPaths::LanguagesDir, name)), ok);
}

QString TipsWindow::text() const {
    return m_text->toPlainText();
}

void TipsWindow::prepare(bool stockTake) {
    bool ok = false;
    const QStringList lines = readFile(&ok);
    m_text->clear();
    m_close->setFocus();
    // Without a readable file, the title and buttons go back to their built-in texts and the text
    // stays empty. This way, words from a previous language's file do not linger.
    if (!ok) {
        setWindowTitle(kTitle);
        m_next->setText(QStringLiteral("Suivant"));
        m_close->setText(QStringLiteral("Terminer"));
        return;
    }
    if (stockTake) {
        // Only the lines after the marker are shown, joined with newlines; with no marker the text
        // is empty. The title and buttons keep their earlier texts.
        const int marker = int(lines.indexOf(QStringLiteral("ZZZZZZZZZZ")));
        m_text->setPlainText(marker < 0 ? QString()
                                        : lines.mid(marker + 1).join(QLatin1Char('\n')));
        return;
    }
    setWindowTitle(lines.value(0));
    m_next->setText(lines.value(1));
    m_close->setText(lines.value(2));
    // As many draws as the current second plus two, the last one kept: one of lines 7 to 30.
    const int draws = m_library.clock().now().time().second() + 2;
    int draw = 0;
    for (int i = 0; i < draws; ++i)
        draw = m_random(24);
    m_text->setPlainText(lines.value(draw + 6));
}

void TipsWindow::nextTip() {
    bool ok = false;
    const QStringList lines = readFile(&ok);
    QStringList candidates;
    // Candidates count from the file's first line, so the title and button lines are included. If
    // there are no candidates, the shown text is left unchanged.
    for (const QString& line : lines.mid(0, 50))
        if (!line.isEmpty())
            candidates << line;
    if (candidates.isEmpty())
        return;
    m_text->setPlainText(candidates.at(m_random(int(candidates.size()))));
}
