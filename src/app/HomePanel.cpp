/*
 * Builds the start panel in its constructor: a large bold centred title, a subtitle and the data
 * folder's path. Stretches above and below keep this group centred vertically.
 */
#include "app/HomePanel.h"

#include <QLabel>
#include <QVBoxLayout>

HomePanel::HomePanel(const QString& dataDir, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("HomePanel"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Pretalis"), this);
    QFont font = title->font();
    font.setPointSize(36);
    font.setBold(true);
    title->setFont(font);
    title->setAlignment(Qt::AlignCenter);
    auto* subtitle = new QLabel(QStringLiteral("La bibliothèque de l'école"), this);
    subtitle->setAlignment(Qt::AlignCenter);
    auto* folder = new QLabel(QStringLiteral("Dossier de données : %1").arg(dataDir), this);
    folder->setAlignment(Qt::AlignCenter);
    // Plain text, so a path with markup characters shows exactly as it is; selectable, so the path
    // can be copied.
    folder->setTextFormat(Qt::PlainText);
    folder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addStretch();
    layout->addWidget(title);
    layout->addWidget(subtitle);
    layout->addSpacing(24);
    layout->addWidget(folder);
    layout->addStretch();
}
