#pragma once

#include "core/Outcome.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Journal.csv, the library's history: one line per loan, return, new book or deletion,
// appended and never rewritten. Windows-1252 with CR LF, as spreadsheets and other
// installations read it.
class Journal {
public:
    // The first line of a journal this program starts; readers skip it.
    static constexpr const char* Heading =
        "Type;Date;Code;Titre;Auteur;Nom;Prénom;Classe;N° Emprunteur;Genre";

    explicit Journal(const QString& path) : m_path(path) {}

    // The values joined with ";" as one line. A ";" inside a value would shift the fields
    // after it, so it is written as ","; a CR or LF would split the line, so they go. A
    // missing file is created with the heading, for its owner only.
    Outcome append(const QStringList& values) const;
    // A line made by line(), appended as append() does.
    Outcome appendLine(const QString& line) const;

    // The values as append() writes them, without the line end.
    static QString line(const QStringList& values);
    // What appendLine() writes for `line`, its line end included.
    static QByteArray bytes(const QString& line);

    // Where the next line appended would start: after the heading when the file is missing.
    qint64 end() const;
    // Whether the file holds `line` (with its line end) starting at byte `position`.
    bool holdsAt(qint64 position, const QString& line) const;

    // A line as readers take it: the text before each of the first nine ";" (each cut to
    // 100 characters); what follows the ninth is not taken, and missing fields are empty.
    static QStringList split(const QString& line);

    QString path() const { return m_path; }

private:
    QString m_path;
};
