#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The pupil lists the school administration exports (and any list naming its columns EmpNom,
// EmpPrenom, Classe), and the borrowers' text files. Pure reading, nothing written.
namespace PupilFile {

struct Pupil {
    QString surname; // trimmed, upper-cased, at most 20 characters
    QString firstName;
    QString classe;
    QString school; // text files only
    QString mail;   // text files only
    int line = 0;   // in the file, from 1
};

struct Read {
    bool ok = false;
    QString error; // "Mauvais format de fichier" when a column is missing
    QStringList columns;
    QList<Pupil> pupils;
    int skipped = 0; // lines with values but no surname
};

// A pupil list: ";" separated when the first line holds one outside quotes, else tab, else
// ","; quoted values may hold the separator or a line break. The columns "Nom élève"/"EmpNom",
// "Prénom élève"/"EmpPrenom", "Libellé classe"/"Classe" (the later when named twice).
Read pupils(const QByteArray& bytes);
// A borrowers' text file: the first line skipped; surname;first name;class;school;mail, the mail
// being the last value after the school (20, 20, 20, 50 and 50 characters).
Read textFile(const QByteArray& bytes);

// Records of `text` split on `separator`, quotes holding separators and line breaks, remaining
// quotes removed; CR LF, LF or CR end a record.
QList<QStringList> records(const QString& text, QChar separator);

} // namespace PupilFile
