#pragma once

#include "core/Outcome.h"

#include <QString>
#include <QStringList>

class Library;

// "0 livre": the pupils of a class who have borrowed nothing today (a loan writes its date into
// the borrower's NumINE), as " Emprunteurs_classe.csv" and as the page Livres_Retard.html.
class ZeroLoans {
public:
    explicit ZeroLoans(Library& library) : m_library(library) {}

    // Writes both files for `classe`; the pupils listed are in `names` ("EmpNom;EmpPrenom;
    // Classe"), table order. Without a class nothing is written (see noClassMessage).
    Outcome write(const QString& classe);
    // What the desk says when no class is chosen.
    static QString noClassMessage();
    QStringList names() const { return m_names; }
    QString listPath() const;
    QString pagePath() const;
    // What the desk says once the files are written, naming the list actually written.
    QString doneMessage() const;

private:
    Library& m_library;
    QStringList m_names;
};
