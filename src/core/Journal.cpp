#include "core/Journal.h"

#include "core/AtomicFile.h"
#include "core/TextFile.h"

#include <QFile>

namespace {
Outcome failed(const QFile& file) {
    return Outcome::failure(QStringLiteral("Impossible d'écrire dans le journal."),
                            file.fileName() + QStringLiteral(" : ") + file.errorString());
}
} // namespace

Outcome Journal::append(const QStringList& values) const {
    QStringList cleaned;
    cleaned.reserve(values.size());
    for (QString value : values) {
        value.replace(QLatin1Char(';'), QLatin1Char(','));
        value.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        cleaned << value;
    }
    QByteArray bytes;
    QFile file(m_path);
    const bool created = !file.exists();
    if (created)
        bytes = TextFile::encodeCp1252(QString::fromUtf8(Heading)) + "\r\n";
    bytes += TextFile::encodeCp1252(cleaned.join(QLatin1Char(';'))) + "\r\n";
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return failed(file);
    if (created)
        file.setPermissions(AtomicFile::PrivateMode);
    // One write per line, so a line is never split between two writers.
    if (file.write(bytes) != bytes.size() || !file.flush())
        return failed(file);
    return Outcome::ok();
}

QStringList Journal::split(const QString& line) {
    QStringList fields;
    qsizetype from = 0;
    for (int i = 0; i < 9; ++i) {
        const qsizetype end = line.indexOf(QLatin1Char(';'), from);
        if (end < 0)
            break;
        fields << line.mid(from, end - from).left(100);
        from = end + 1;
    }
    while (fields.size() < 10)
        fields << QString();
    return fields;
}
