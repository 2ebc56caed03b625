#include "app/SchoolDetails.h"

#include "core/AppPaths.h"
#include "core/Library.h"
#include "core/ProfileFile.h"
#include "core/Prompter.h"
#include "db/Database.h"

SchoolDetails::School SchoolDetails::search(const QString& raw) {
    School school;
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
    school.found = !school.name.isEmpty();
    if (!school.found)
        m_library.prompter().warn(m_library.texts().a(A70) + QLatin1Char('\n') +
                                  m_library.texts().a(A71));
    return school;
}

SchoolDetails::Outcome SchoolDetails::save(const QString& number, const QString& name,
                                           const QString& town, const QString& mail) {
    const QString rne = number.trimmed().toUpper();
    if (rne.isEmpty())
        return Outcome::NumberMissing;
    if (rne.size() <= 7) {
        m_library.prompter().warn(m_library.texts().a(A76));
        return Outcome::NumberTooShort;
    }
    if (name.trimmed().isEmpty())
        return Outcome::NameMissing;
    Settings& s = m_library.settings();
    s.rne = rne;
    s.schoolName = name.trimmed().toUpper();
    s.town = town.trimmed().toUpper();
    s.schoolMail = mail.trimmed();
    s.academy = Settings::academyOf(s.schoolMail);
    ProfileFile file(m_library.paths().path(AppPaths::Settings));
    file.load();
    file.setValue("Coordonnees", "RNE", s.rne);
    file.setValue("Coordonnees", "NOM_Ecole", s.schoolName);
    file.setValue("Coordonnees", "VILLE_Ecole", s.town);
    file.setValue("Coordonnees", "MailEcole", s.schoolMail);
    file.setValue("Coordonnees", "Academie", s.academy);
    QString error;
    if (!file.save(&error))
        m_library.prompter().error(
            QStringLiteral("Les coordonnées n'ont pas pu être enregistrées : %1").arg(error));
    return Outcome::Saved;
}
