#include "circulation/ZeroLoans.h"

#include "circulation/LoanLists.h"
#include "core/AppPaths.h"
#include "core/AtomicFile.h"
#include "core/Clock.h"
#include "core/Library.h"
#include "core/TextFile.h"
#include "core/TextIds.h"
#include "core/TextUtils.h"
#include "db/Statement.h"
#include "db/Values.h"

namespace {
const QString kHeading = QStringLiteral("ElEVES N'AYANT RIEN EMPRUNTE CE JOUR");
} // namespace

QString ZeroLoans::listPath() const {
    return m_library.paths().path(AppPaths::ZeroLoansList);
}

QString ZeroLoans::pagePath() const {
    return m_library.paths().path(AppPaths::OverduePage);
}

QString ZeroLoans::noClassMessage() {
    return QStringLiteral("Choisissez d'abord une classe dans la liste « Classes » : « 0 livre » "
                          "donne les élèves d'une classe qui n'ont rien emprunté aujourd'hui.");
}

Outcome ZeroLoans::write(const QString& classe) {
    m_names.clear();
    // Every borrower without a class would make an empty page that looks like an answer.
    if (classe.trimmed().isEmpty())
        return Outcome::failure(noClassMessage());
    const QString today = Values::dateText(m_library.clock().today());
    Statement pupils(m_library.db(),
                     QStringLiteral("SELECT EmpNom, EmpPrenom, Classe, NumINE FROM Emprunteurs "
                                    "WHERE Classe = ? ORDER BY NumEmprunteur"));
    pupils.bind({classe.trimmed()});
    QString rows;
    while (pupils.next()) {
        if (pupils.text(3).trimmed() == today)
            continue; // borrowed today
        const QString line = TextUtils::csvLine({pupils.text(0), pupils.text(1), pupils.text(2)});
        m_names << line;
        rows += line.toHtmlEscaped() + QStringLiteral("<br>");
    }

    // The names go in one cell: text loose in a table is left out by some viewers.
    const QString page =
        LoanLists::pageHead(kHeading, kHeading, m_library.settings().server.webAddress) +
        QStringLiteral("<tr><td>") + rows + QStringLiteral("</td></tr>") + LoanLists::pageEnd();

    // The list and its page are one result: renamed only once both are whole.
    return AtomicFile::writeTogether(
        {{listPath(), TextFile::encodeLines(m_names)},
         {pagePath(), TextFile::encodeCp1252(page, TextFile::Unmappable::HtmlEntity)}});
}

QString ZeroLoans::doneMessage() const {
    const Texts& texts = m_library.texts();
    return texts.a(A57) + QLatin1Char('\n') + texts.a(A55) + listPath() + QLatin1Char('\n') +
           texts.a(A56);
}
