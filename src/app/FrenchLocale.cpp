/*
 * Makes Qt use French whatever the session's language. use() sets the default locale and lets Qt
 * read its system locale from a temporary French LC_ALL, then puts the environment back.
 * installTranslations() loads Qt's French catalogues and adds a small translator for the few
 * file-dialog words they lack. use() runs before the application object exists, and
 * installTranslations() runs after it.
 */
#include "app/FrenchLocale.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {
// Words of the file dialog's type column that Qt's French catalogue does not hold.
class MissingQtTexts : public QTranslator {
public:
    // Answers only the icon-provider context; any other context, or a source text missing from the
    // table, gets an empty string.
    QString translate(const char* context, const char* source, const char*, int) const override {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return QString();
        static const QHash<QByteArray, QString> texts{{"Folder", QStringLiteral("Dossier")},
                                                      {"Drive", QStringLiteral("Lecteur")},
                                                      {"Unknown", QStringLiteral("Inconnu")},
                                                      {"Shortcut", QStringLiteral("Raccourci")},
                                                      {"%1 File", QStringLiteral("Fichier %1")}};
        return texts.value(QByteArray(source));
    }
    bool isEmpty() const override { return false; }
};
} // namespace

void FrenchLocale::use() {
    // Both the value and whether it was set are saved, so an empty LC_ALL is put back as empty
    // rather than removed.
    const QByteArray lcAll = qgetenv("LC_ALL");
    const bool hadLcAll = qEnvironmentVariableIsSet("LC_ALL");
    qputenv("LC_ALL", "fr_FR.UTF-8");
    // Called while LC_ALL is French, so the system locale Qt takes from the environment is French
    // before the variable is restored.
    QLocale::system();
    if (hadLcAll)
        qputenv("LC_ALL", lcAll);
    else
        qunsetenv("LC_ALL");
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
}

void FrenchLocale::installTranslations() {
    // Static, so the translators outlive this call; QCoreApplication keeps only pointers to
    // installed translators.
    static QTranslator qtTexts[2];
    static MissingQtTexts missing;
    static bool installed = false;
    // A second call does nothing, so no translator is ever installed twice.
    if (installed)
        return;
    installed = true;
    const char* modules[2] = {"qtbase", "qtmultimedia"};
    // Looks for files such as qtbase_fr in Qt's translations folder; a catalogue that fails to
    // load is skipped with no message.
    for (int i = 0; i < 2; ++i)
        if (qtTexts[i].load(QLocale(QLocale::French), QString::fromLatin1(modules[i]),
                            QStringLiteral("_"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(&qtTexts[i]);
    // Last installed, first asked: it answers only what the catalogues lack.
    QCoreApplication::installTranslator(&missing);
}
