#include "circulation/LoanHistory.h"

#include "catalogue/Codes.h"
#include "core/AppPaths.h"
#include "core/AtomicFile.h"
#include "core/PrivateFolder.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace LoanHistory {

namespace {
// Room for a class, a surname or a title in bytes: a file name holds at most 255, and the
// person's folder adds "." and a first name of 12 characters to the surname.
constexpr qsizetype PartBytes = 200;
constexpr qsizetype NameBytes = 255;

QString collapse(QString text) {
    static const QRegularExpression runs(QStringLiteral("_+"));
    return text.replace(runs, QStringLiteral("_"));
}

// `text` cut to `bytes` of UTF-8, never inside a character.
QString cutToBytes(const QString& text, qsizetype bytes) {
    if (text.toUtf8().size() <= bytes)
        return text;
    QString cut;
    qsizetype used = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const qsizetype size = text.mid(i, length).toUtf8().size();
        if (used + size > bytes)
            break;
        cut += text.mid(i, length);
        used += size;
        i += length - 1;
    }
    return cut;
}

// A class or a person as one folder name: cut, separators and control characters made "_",
// and "." or ".." (which would name another folder) made "_" or "__".
QString folderPart(const QString& text, qsizetype bytes = PartBytes) {
    const QString cut = cutToBytes(text, bytes);
    const QString name = AppPaths::nameFrom(cut);
    return name.isEmpty() ? QString(cut.size(), QLatin1Char('_')) : name;
}
} // namespace

QString pictureName(const QString& title) {
    QString name = title;
    for (const QChar c : QStringLiteral(" '[]():-?,!%/\\.\";"))
        name.replace(c, QLatin1Char('_'));
    static const QList<QPair<QString, QString>> accents = {
        {"é", "e"}, {"è", "e"}, {"ê", "e"}, {"ë", "e"}, {"à", "a"},  {"â", "a"},
        {"ä", "a"}, {"ç", "c"}, {"î", "i"}, {"ï", "i"}, {"Î", "I"},  {"Ï", "I"},
        {"ô", "o"}, {"ö", "o"}, {"Ô", "O"}, {"Ö", "O"}, {"œ", "oe"}, {"ù", "u"},
        {"û", "u"}, {"ü", "u"}, {"Ù", "U"}, {"À", "A"}, {"Â", "A"},  {"Ç", "C"},
        {"É", "E"}, {"È", "E"}, {"Ê", "E"}, {"Ë", "E"}, {"°", ""}};
    for (const auto& [from, to] : accents)
        name.replace(from, to);
    // Whatever else cannot stand in a file name.
    name = AppPaths::nameFrom(name);
    name = collapse(cutToBytes(name, PartBytes));
    return name.isEmpty() ? QString() : name + QStringLiteral(".jpg");
}

QString withoutNumberMark(const QString& firstName) {
    const qsizetype mark = firstName.indexOf(QLatin1Char('*'));
    return mark < 0 ? firstName : firstName.left(qMax<qsizetype>(0, mark - 1));
}

QString folderFirstName(const QString& firstName) {
    return Codes::trim(withoutNumberMark(firstName).left(12));
}

QString root(const AppPaths& paths) {
    return paths.path(QString::fromLatin1(AppPaths::HistoryDir));
}

std::optional<QString> folder(const AppPaths& paths, const QString& classe, const QString& surname,
                              const QString& firstName) {
    // Trimmed as the copy stores them at the loan, so both desks name the same folder.
    const QString trimmedSurname = Codes::trim(surname);
    const QString first = folderFirstName(firstName);
    if (trimmedSurname.isEmpty() && first.isEmpty())
        return std::nullopt; // nobody to file under
    const QString person =
        folderPart(cutToBytes(trimmedSurname, PartBytes) + QLatin1Char('.') + first, NameBytes);
    QString relative = QString::fromLatin1(AppPaths::HistoryDir) + QLatin1Char('/');
    if (const QString trimmedClass = Codes::trim(classe); !trimmedClass.isEmpty())
        relative += folderPart(trimmedClass) + QLatin1Char('/');
    return paths.path(relative + person);
}

Outcome file(const AppPaths& paths, const QString& classe, const QString& surname,
             const QString& firstName, const QString& title, const QString& images) {
    const QString name = pictureName(title);
    if (name.isEmpty())
        return Outcome::ok(); // an untitled copy has nothing to be filed under
    const std::optional<QString> where = folder(paths, classe, surname, firstName);
    if (!where)
        return Outcome::failure(
            QStringLiteral("L'historique de cet emprunteur ne peut pas être rangé : son nom ou "
                           "sa classe ne peut pas servir de nom de dossier."),
            surname + QLatin1Char(' ') + firstName + QStringLiteral(", ") + classe);
    const QString covers = QString::fromLatin1(AppPaths::CoversDir) + QLatin1Char('/');
    QString cover = AppPaths::isSafeFileName(images.trimmed())
                        ? paths.path(covers + images.trimmed())
                        : QString();
    if (cover.isEmpty() || !QFileInfo(cover).isFile())
        cover = paths.path(covers + QString::fromLatin1(AppPaths::NoPicture));
    if (const Outcome made = PrivateFolder::make(*where); !made)
        return made;
    return AtomicFile::copy(cover, *where + QLatin1Char('/') + name);
}

} // namespace LoanHistory
