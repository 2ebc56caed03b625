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
    QString school;     // text files only
    QString mail;       // text files only
    int line = 0;       // in the file, from 1
    QStringList values; // every value of the line, cleaned: what tells a repeated line
};

// Names, classes and the other values as they are stored: line breaks and tabs read as blanks,
// other control characters (NUL, DEL...) removed, ends trimmed.
QString cleanValue(const QString& text);

struct Read {
    bool ok = false;
    QString error; // "Mauvais format de fichier" when a column is missing
    QStringList columns;
    QList<Pupil> pupils;
    QList<Pupil> unnamed; // lines with values but no surname
};

// A pupil list: ";" separated when the first line holds one, else tab, else ",". Each line is
// one pupil and its double quotes are removed, so that a stray quote in an address spoils one
// value at most. Only a file whose column names are all quoted is read as quoted CSV (a quoted
// value may then hold the separator, and a line break when the file's quotes balance). The
// columns "Nom élève"/"EmpNom", "Prénom élève"/"EmpPrenom", "Libellé classe"/"Classe" (the
// later when named twice).
Read pupils(const QByteArray& bytes);
// A borrowers' text file: the first line skipped; surname;first name;class;school;mail, the mail
// being the last value after the school (20, 20, 20, 50 and 50 characters).
Read textFile(const QByteArray& bytes);

// A record of the file and the line it starts on (from 1).
struct Record {
    QStringList values;
    int line = 0;
};
// Records of `text` split on `separator`; CR LF, LF or CR end a record. Plain (`quoted` false):
// every double quote removed, one line one record. Quoted: a value opened by a quote holds
// separators up to the quote that ends it (one followed by the separator or the end of the
// line), and line breaks only when the file's quotes balance; no quote is kept, and a line
// whose quotes do not balance in such a file is read plain.
QList<Record> records(const QString& text, QChar separator, bool quoted);

} // namespace PupilFile
