/*
 * Looks a school up by its official number in the identification table and stores its details in
 * the settings. search only reads, and warns when nothing matches; save checks the number, then
 * the name, then writes five settings fields in one store call and reports which step stopped it.
 */
#include "app/SchoolDetails.h"

#include "core/AppPaths.h"
#include "core/Library.h"
#include "core/Prompter.h"
#include "db/Database.h"

SchoolDetails::School SchoolDetails::search(const QString& raw) {
    School school;
    // The number is compared trimmed and in capitals, so " 0123abc " looks up "0123ABC".
    const QString number = raw.trimmed().toUpper();
    if (number.isEmpty())
        return school;
    QSqlQuery query = m_library.db().exec(
        QStringLiteral("SELECT Nom, Ville, F5 FROM identification WHERE NUMERO = ?"), {number});
    if (query.next()) {
        school.name = query.value(0).toString();
        school.town = query.value(1).toString();
        school.mail = query.value(2).toString();
        school.academy = Settings::academyOf(school.mail);
    }
    // Found rests on a non-empty name: a row with a blank name counts as not found and warns,
    // though its town and mail are still returned.
    school.found = !school.name.isEmpty();
    if (!school.found)
        m_library.prompter().warn(m_library.texts().a(A70) + QLatin1Char('\n') +
                                  m_library.texts().a(A71));
    return school;
}

SchoolDetails::Result SchoolDetails::save(const QString& number, const QString& name,
                                          const QString& town, const QString& mail) {
    const QString rne = number.trimmed().toUpper();
    if (rne.isEmpty())
        return Result::NumberMissing;
    // Seven characters or fewer is refused: "1234567" warns, "12345678" passes on to the name
    // check.
    if (rne.size() <= 7) {
        m_library.prompter().warn(m_library.texts().a(A76));
        return Result::NumberTooShort;
    }
    if (name.trimmed().isEmpty())
        return Result::NameMissing;
    Settings& s = m_library.settings();
    s.rne = rne;
    s.schoolName = name.trimmed().toUpper();
    s.town = town.trimmed().toUpper();
    s.schoolMail = mail.trimmed();
    s.academy = Settings::academyOf(s.schoolMail);
    using F = Settings::Field;
    const Outcome stored = s.store({F::Rne, F::SchoolName, F::Town, F::SchoolMail, F::Academy});
    if (!stored) {
        m_library.prompter().error(stored.text());
        return Result::NotStored;
    }
    return Result::Saved;
}
