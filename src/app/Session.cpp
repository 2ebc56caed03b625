#include "app/Session.h"

#include "core/AppPaths.h"
#include "core/Installation.h"
#include "core/PrivateFolder.h"
#include "core/Prompter.h"
#include "db/DatabaseError.h"
#include "db/JournalQueue.h"

#include <cstdio>

Session::Session(const QString& dataDir, std::unique_ptr<Prompter> prompter)
    : m_paths(dataDir, AppPaths::defaultTemplateDir()), m_prompter(std::move(prompter)),
      m_library(m_paths, m_db, *m_prompter, m_opener, m_clock) {
    m_library.setCaptions(m_captions);
    m_opener.setPrompter(m_prompter.get());
}

Session::~Session() = default;

bool Session::open(QString* error) {
    const Installation::Result installed = Installation::prepare(m_paths);
    if (!installed.failed.isEmpty()) {
        *error = QStringLiteral("Impossible de préparer le dossier de données %1 (%2).")
                     .arg(m_paths.dataDir(), installed.failed.join(QStringLiteral(", ")));
        return false;
    }
    // A read-only folder would take no journal of the base, no list, no backup: said now.
    if (const Outcome writable = PrivateFolder::checkWritable(m_paths.dataDir()); !writable) {
        *error = QStringLiteral("%1 : Pretalis ne peut rien y enregistrer.").arg(writable.text());
        return false;
    }
    try {
        m_db.open(m_paths.database());
        // Journal lines a killed run left in the database go to the journal before anything
        // else is written; a journal that cannot be written keeps them for the next time.
        if (const Outcome flushed = JournalQueue(m_db, m_paths.path(AppPaths::Journal)).flush();
            !flushed)
            std::fprintf(stderr, "%s\n", flushed.text().toLocal8Bit().constData());
    } catch (const DatabaseError& e) {
        // The engine's French messages already name the file and what to do.
        *error = e.message().contains(m_paths.database())
                     ? e.message()
                     : QStringLiteral("Impossible d'ouvrir la base %1 : %2")
                           .arg(m_paths.database(), e.message());
        return false;
    }
    return true;
}
