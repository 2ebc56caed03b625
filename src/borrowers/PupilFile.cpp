#include "borrowers/PupilFile.h"

#include "core/TextFile.h"

namespace {
QString decoded(const QByteArray& bytes) {
    return TextFile::decode(bytes).normalized(QString::NormalizationForm_C);
}

QChar separatorOf(const QString& text) {
    bool quoted = false;
    bool tab = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && (c == QLatin1Char('\n') || c == QLatin1Char('\r')))
            break;
        else if (!quoted && c == QLatin1Char(';'))
            return QLatin1Char(';');
        else if (!quoted && c == QLatin1Char('\t'))
            tab = true;
    }
    return tab ? QLatin1Char('\t') : QLatin1Char(',');
}

QString value(const QStringList& record, int column, int width) {
    return column < 0 ? QString() : record.value(column).trimmed().left(width);
}

QString surname(const QString& text, int width = 20) {
    return text.trimmed().toUpper().left(width);
}

bool blank(const QStringList& record) {
    for (const QString& v : record)
        if (!v.trimmed().isEmpty())
            return false;
    return true;
}

// The lines after the first: blank ones ignored, those without a surname counted.
template <class Fill>
void collect(const QList<QStringList>& all, PupilFile::Read& r, const Fill& fill) {
    for (int n = 1; n < all.size(); ++n) {
        const QStringList& record = all.at(n);
        if (blank(record))
            continue;
        PupilFile::Pupil p;
        fill(record, p);
        p.line = n + 1;
        if (p.surname.isEmpty())
            ++r.skipped;
        else
            r.pupils << p;
    }
    r.ok = true;
}

PupilFile::Read badFormat(PupilFile::Read r) {
    r.ok = false;
    r.error = QStringLiteral("Mauvais format de fichier");
    r.pupils.clear();
    return r;
}
} // namespace

QList<QStringList> PupilFile::records(const QString& text, QChar separator) {
    QList<QStringList> all;
    QStringList record;
    QString field;
    bool quoted = false;
    const auto endRecord = [&] {
        record << field;
        all << record;
        record.clear();
        field.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('"')) {
            quoted = !quoted; // the quotes themselves are never kept
        } else if (quoted) {
            field += c;
        } else if (c == separator) {
            record << field;
            field.clear();
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() &&
                text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            endRecord();
        } else {
            field += c;
        }
    }
    if (!field.isEmpty() || !record.isEmpty())
        endRecord();
    return all;
}

PupilFile::Read PupilFile::pupils(const QByteArray& bytes) {
    Read r;
    const QString text = decoded(bytes);
    const QList<QStringList> all = records(text, separatorOf(text));
    if (all.isEmpty())
        return badFormat(r);
    int surnameColumn = -1, firstColumn = -1, classColumn = -1;
    for (int i = 0; i < all.first().size(); ++i) {
        const QString name = all.first().at(i).trimmed();
        r.columns << name;
        if (name == QStringLiteral("Nom élève") || name == QLatin1String("EmpNom"))
            surnameColumn = i;
        else if (name == QStringLiteral("Prénom élève") || name == QLatin1String("EmpPrenom"))
            firstColumn = i;
        else if (name == QStringLiteral("Libellé classe") || name == QLatin1String("Classe"))
            classColumn = i;
    }
    if (surnameColumn < 0 || firstColumn < 0 || classColumn < 0)
        return badFormat(r);
    collect(all, r, [&](const QStringList& record, Pupil& p) {
        p.surname = surname(record.value(surnameColumn));
        p.firstName = value(record, firstColumn, 20);
        p.classe = value(record, classColumn, 20);
    });
    return r;
}

PupilFile::Read PupilFile::textFile(const QByteArray& bytes) {
    Read r;
    const QList<QStringList> all = records(decoded(bytes), QLatin1Char(';'));
    collect(all, r, [](const QStringList& record, Pupil& p) {
        p.surname = surname(record.value(0));
        p.firstName = value(record, 1, 20);
        p.classe = value(record, 2, 20);
        p.school = value(record, 3, 50);
        // The mail is the last value after the school, whatever stands between them.
        for (int i = int(record.size()) - 1; i >= 4; --i)
            if (!record.at(i).trimmed().isEmpty()) {
                p.mail = record.at(i).trimmed().left(50);
                break;
            }
    });
    return r;
}
