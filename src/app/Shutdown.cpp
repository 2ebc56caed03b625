#include "app/Shutdown.h"

#include "core/AppPaths.h"
#include "core/Library.h"
#include "core/Progress.h"
#include "db/Backup.h"
#include "db/CatalogueUpkeep.h"
#include "db/DatabaseError.h"

QString Shutdown::dailyCopy(QStringList& errors) {
    const Backup::Result copy = Backup(m_library).dailyCopy();
    if (!copy.outcome)
        errors << QStringLiteral("Copie de sauvegarde impossible : %1").arg(copy.outcome.text());
    return copy.path;
}

QStringList Shutdown::closeSequence() {
    QStringList errors;
    try {
        Progress progress;
        CatalogueUpkeep::removeUntitledItems(m_library.db(), progress);
    } catch (const DatabaseError& e) {
        errors << e.message();
    }
    const QString copy = dailyCopy(errors);
    if (errors.isEmpty())
        if (const Backup::Result archive = Backup(m_library).dailyArchive(copy); !archive.outcome)
            errors << QStringLiteral("Archive de sauvegarde impossible : %1")
                          .arg(archive.outcome.text());
    return errors;
}

QStringList Shutdown::quitSequence() {
    QStringList errors;
    dailyCopy(errors);
    // The full CSV export and the contribution to the shared book base join here once the
    // exchange-file and shared-base features exist.
    try {
        Progress progress;
        CatalogueUpkeep::renumberCopies(m_library.db(), progress);
    } catch (const DatabaseError& e) {
        errors << e.message();
    }
    return errors;
}

QStringList Shutdown::toolbarExitSequence() {
    // The remote backup and the cover bank join here with the FTP transfer and the shared
    // book base.
    QStringList errors;
    using F = Settings::Field;
    const Outcome stored =
        m_library.settings().store({F::LabelColumns, F::LabelColumnSpacing, F::LabelLineSpacing,
                                    F::LabelColour, F::Cinquieme});
    if (!stored)
        errors << stored.text();
    dailyCopy(errors);
    return errors;
}
