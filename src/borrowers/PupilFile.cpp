#include "borrowers/PupilFile.h"

#include "core/TextFile.h"

namespace {
QString decoded(const QByteArray& bytes) {
    return TextFile::decode(bytes).normalized(QString::NormalizationForm_C);
}

// CR LF, LF or CR end a line; a last line left empty by the final line break is not one.
QStringList linesOf(const QString& text) {
    QStringList lines;
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines << text.mid(from, i - from);
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        from = i + 1;
    }
    if (from < text.size())
        lines << text.mid(from);
    return lines;
}

// The values of one line as written, quotes kept, a quote pair holding separators.
QStringList rawValues(const QString& line, QChar separator) {
    QStringList values;
    QString value;
    bool quoted = false;
    for (const QChar c : line) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        if (c == separator && !quoted) {
            values << value;
            value.clear();
        } else {
            value += c;
        }
    }
    values << value;
    return values;
}

// Whether only blanks stand from `from` to the next separator or the end of the line.
bool closes(const QString& line, qsizetype from, QChar separator) {
    for (qsizetype i = from; i < line.size(); ++i) {
        if (line.at(i) == separator)
            return true;
        if (!line.at(i).isSpace())
            return false;
    }
    return true;
}

QChar separatorOf(const QString& firstLine) {
    QString line = firstLine;
    if (line.count(QLatin1Char('"')) % 2 != 0)
        line.remove(QLatin1Char('"'));
    bool quoted = false;
    bool tab = false;
    for (const QChar c : line) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char(';'))
            return QLatin1Char(';');
        else if (!quoted && c == QLatin1Char('\t'))
            tab = true;
    }
    return tab ? QLatin1Char('\t') : QLatin1Char(',');
}

// A real quoted CSV names every column between balanced quotes; anything else is read line by
// line, quotes removed.
bool quotedCsv(const QString& firstLine, QChar separator) {
    if (firstLine.count(QLatin1Char('"')) % 2 != 0)
        return false;
    bool named = false;
    for (const QString& raw : rawValues(firstLine, separator)) {
        const QString name = raw.trimmed();
        if (name.isEmpty())
            continue;
        if (name.size() < 2 || !name.startsWith(QLatin1Char('"')) ||
            !name.endsWith(QLatin1Char('"')))
            return false;
        named = true;
    }
    return named;
}

QString value(const QStringList& values, int column, int width) {
    return column < 0 ? QString() : PupilFile::cleanValue(values.value(column)).left(width);
}

QString surname(const QString& text, int width = 20) {
    return PupilFile::cleanValue(text).toUpper().left(width);
}

bool blank(const QStringList& values) {
    for (const QString& v : values)
        if (!PupilFile::cleanValue(v).isEmpty())
            return false;
    return true;
}

// The records after the column line: blank ones ignored, those without a surname kept apart.
template <class Fill>
void collect(const QList<PupilFile::Record>& all, PupilFile::Read& r, const Fill& fill) {
    for (int n = 1; n < all.size(); ++n) {
        const PupilFile::Record& record = all.at(n);
        if (blank(record.values))
            continue;
        PupilFile::Pupil p;
        fill(record.values, p);
        p.line = record.line;
        for (const QString& v : record.values)
            p.values << PupilFile::cleanValue(v);
        (p.surname.isEmpty() ? r.unnamed : r.pupils) << p;
    }
    r.ok = true;
}

// The records of a file, read as quoted CSV only when its first line says so.
QList<PupilFile::Record> recordsOf(const QString& text, QChar separator) {
    const QString firstLine = linesOf(text).value(0);
    return PupilFile::records(text, separator, quotedCsv(firstLine, separator));
}

PupilFile::Read badFormat(PupilFile::Read r) {
    r.ok = false;
    r.error = QStringLiteral("Mauvais format de fichier");
    r.pupils.clear();
    return r;
}
} // namespace

QString PupilFile::cleanValue(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            out += QLatin1Char(' ');
        else if (c.unicode() >= 32 && c.unicode() != 0x7F)
            out += c;
    }
    return out.trimmed();
}

QList<PupilFile::Record> PupilFile::records(const QString& text, QChar separator, bool quoted) {
    const QStringList lines = linesOf(text);
    const bool balanced = text.count(QLatin1Char('"')) % 2 == 0;
    const auto plain = [&](int n) {
        QString line = lines.at(n);
        return Record{line.remove(QLatin1Char('"')).split(separator), n + 1};
    };
    QList<Record> all;
    for (int n = 0; n < lines.size(); ++n) {
        // A stray quote in a file whose quotes do not balance spoils its own line only.
        if (!quoted || (!balanced && lines.at(n).count(QLatin1Char('"')) % 2 != 0)) {
            all << plain(n);
            continue;
        }
        Record record{{}, n + 1};
        QString value;
        bool inside = false;
        bool unclosed = false;
        int m = n;
        for (qsizetype i = 0;; ++i) {
            const QString& line = lines.at(m);
            if (i >= line.size()) {
                // A value goes on to the next line only when that line holds its closing
                // quote; two values left open would otherwise swallow the lines between them.
                if (inside && balanced && m + 1 < lines.size() &&
                    lines.at(m + 1).count(QLatin1Char('"')) % 2 != 0) {
                    value += QLatin1Char('\n'); // a line break within a quoted value
                    ++m;
                    i = -1;
                    continue;
                }
                unclosed = inside;
                break;
            }
            const QChar c = line.at(i);
            if (c == QLatin1Char('"')) {
                // Only a quote opening a value or followed by the separator or the end of the
                // line opens or closes; others are dropped as in plain reading.
                if (!inside && value.trimmed().isEmpty()) {
                    value.clear();
                    inside = true;
                } else if (inside && closes(line, i + 1, separator)) {
                    inside = false;
                }
            } else if (c == separator && !inside) {
                record.values << value;
                value.clear();
            } else {
                value += c;
            }
        }
        if (unclosed || (m == n && lines.at(n).count(QLatin1Char('"')) % 2 != 0)) {
            // A quote opened and never closed, or closed by the line's last quote, spoils its
            // own line only: the line is read plain.
            all << plain(n);
            continue;
        }
        record.values << value;
        all << record;
        n = m;
    }
    return all;
}

PupilFile::Read PupilFile::pupils(const QByteArray& bytes) {
    Read r;
    const QString text = decoded(bytes);
    const QList<Record> all = recordsOf(text, separatorOf(linesOf(text).value(0)));
    if (all.isEmpty())
        return badFormat(r);
    int surnameColumn = -1, firstColumn = -1, classColumn = -1;
    const QStringList names = all.first().values;
    for (int i = 0; i < names.size(); ++i) {
        const QString name = cleanValue(names.at(i));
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
    const QList<Record> all = recordsOf(decoded(bytes), QLatin1Char(';'));
    collect(all, r, [](const QStringList& record, Pupil& p) {
        p.surname = surname(record.value(0));
        p.firstName = value(record, 1, 20);
        p.classe = value(record, 2, 20);
        p.school = value(record, 3, 50);
        // The mail is the last value after the school, whatever stands between them.
        for (int i = int(record.size()) - 1; i >= 4; --i)
            if (!cleanValue(record.at(i)).isEmpty()) {
                p.mail = cleanValue(record.at(i)).left(50);
                break;
            }
    });
    return r;
}
