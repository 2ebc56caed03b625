/*
 * Builds the school form and drives it through SchoolDetails: prepare fills the fields from the
 * settings, searchSchool fills them from the official list, and saveSchool stores them. Each slot
 * makes a fresh SchoolDetails over the same Library, so nothing is kept between clicks. The ground
 * colour tells the state: prepare sets green, a successful save switches it, and a failed store
 * leaves it.
 */
#include "app/SchoolPanel.h"

#include "app/SchoolDetails.h"
#include "core/Library.h"
#include "ui/CaptionTable.h"
#include "ui/Guarded.h"
#include "ui/UiHelpers.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

SchoolPanel::SchoolPanel(Library& library, QWidget* parent) : Panel(parent), m_library(library) {
    setObjectName(QStringLiteral("SchoolPanel"));
    setAutoFillBackground(true);
    CaptionTable& captions = library.captions();
    auto* form = new QFormLayout(this);
    number = new QLineEdit(this);
    name = new QLineEdit(this);
    town = new QLineEdit(this);
    mail = new QLineEdit(this);
    academy = new QLineEdit(this);
    // The academy is never typed: it comes from the settings, the search, or after a save from the
    // stored settings.
    academy->setReadOnly(true);
    auto* numberLabel = new QLabel(QStringLiteral("N° RNE"), this);
    nameLabel = new QLabel(QStringLiteral("Ecole"), this);
    townLabel = new QLabel(QStringLiteral("Ville"), this);
    auto* mailLabel = new QLabel(QStringLiteral("Mail"), this);
    auto* academyLabel = new QLabel(QString::fromUtf8("Académie"), this);
    form->addRow(numberLabel, number);
    form->addRow(nameLabel, name);
    form->addRow(townLabel, town);
    form->addRow(mailLabel, mail);
    form->addRow(academyLabel, academy);
    // Labels and the search and cancel buttons go to the caption table under these numbers; "OK"
    // gets none.
    captions.addCaption(246, numberLabel);
    captions.addCaption(247, nameLabel);
    captions.addCaption(248, townLabel);
    captions.addCaption(249, mailLabel);
    captions.addCaption(250, academyLabel);

    auto* buttons = new QHBoxLayout;
    search = new QPushButton(QStringLiteral("Chercher"), this);
    ok = new QPushButton(QStringLiteral("OK"), this);
    cancel = new QPushButton(QStringLiteral("Annuler"), this);
    UiHelpers::attachBalloon(search, QStringLiteral("Chercher"),
                             QStringLiteral("Recherche les coordonnées de votre établissement"));
    UiHelpers::attachBalloon(ok, QStringLiteral("OK"), QStringLiteral("Valide les coordonnées"));
    captions.addCaption(252, search);
    captions.addCaption(253, cancel);
    buttons->addWidget(search);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    form->addRow(buttons);
    connect(search, &QPushButton::clicked, this, &SchoolPanel::searchSchool);
    connect(ok, &QPushButton::clicked, this, &SchoolPanel::saveSchool);
    // Cancel hides the panel itself before emitting closed, so it is gone even when nothing
    // listens.
    connect(cancel, &QPushButton::clicked, this, [this] {
        hide();
        emit closed();
    });
}

void SchoolPanel::setGround(const QColor& colour) {
    QPalette p = palette();
    p.setColor(QPalette::Window, colour);
    p.setColor(QPalette::WindowText, Qt::white);
    setPalette(p);
}

void SchoolPanel::prepare() {
    setGround(QColor(0x00, 0x80, 0x00));
    ok->hide();
    cancel->show();
    const Settings& s = m_library.settings();
    // The name and town rows show only when a school name is stored; at first use only number,
    // mail and academy show until a search.
    const bool known = !s.schoolName.isEmpty();
    number->setText(s.rne);
    name->setText(s.schoolName);
    town->setText(s.town);
    mail->setText(s.schoolMail);
    academy->setText(s.academy);
    for (QWidget* w : {static_cast<QWidget*>(name), static_cast<QWidget*>(town),
                       static_cast<QWidget*>(nameLabel), static_cast<QWidget*>(townLabel)})
        w->setVisible(known);
}

void SchoolPanel::searchSchool() {
    if (number->text().trimmed().isEmpty())
        return; // nothing to look up; "OK" and "Annuler" stay as they are
    // Both buttons are hidden during the lookup and come back on every path out, failed or not.
    ok->hide();
    cancel->hide();
    SchoolDetails::School school;
    // A failed look-up is told; the buttons come back so the panel can still be left.
    if (!runGuarded(m_library.prompter(),
                    [&] { school = SchoolDetails(m_library).search(number->text()); })) {
        ok->show();
        cancel->show();
        return;
    }
    // Any search that ran shows the name and town rows, so a school missing from the list can be
    // typed in.
    for (QWidget* w : {static_cast<QWidget*>(name), static_cast<QWidget*>(town),
                       static_cast<QWidget*>(nameLabel), static_cast<QWidget*>(townLabel)})
        w->show();
    name->setText(school.name);
    town->setText(school.town);
    mail->setText(school.mail);
    academy->setText(school.academy);
    if (!school.found) {
        // Not in the official list: the school is typed in by hand and can still be saved.
        nameLabel->setText(QStringLiteral("Nom"));
        townLabel->setText(QStringLiteral("Ville"));
        name->setFocus();
    }
    // prepare hides "OK", and only a search with a non-empty number shows it again, so a save
    // needs such a search first.
    ok->show();
    cancel->show();
}

void SchoolPanel::saveSchool() {
    switch (
        SchoolDetails(m_library).save(number->text(), name->text(), town->text(), mail->text())) {
    // The cursor goes back to the number; SchoolDetails has warned for a short number, not for an
    // empty one.
    case SchoolDetails::Result::NumberMissing:
    case SchoolDetails::Result::NumberTooShort:
        number->setFocus();
        return;
    case SchoolDetails::Result::NameMissing:
        name->setFocus();
        return;
    case SchoolDetails::Result::NotStored:
        return; // the message has been shown; the ground stays as it was
    case SchoolDetails::Result::Saved:
        // The academy shows the value derived from the stored mail, and the ground leaves green to
        // mark the details stored.
        academy->setText(m_library.settings().academy);
        setGround(QColor(0x00, 0x00, 0x80));
        return;
    }
}
