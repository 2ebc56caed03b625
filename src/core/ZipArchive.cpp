/*
 * Builds a ZIP archive holding one file with libzip, inside AtomicFile::produce, which passes in
 * the temporary path to write. The archive is written and closed there, before produce returns.
 * Every failure comes back as an Outcome headed by the target archive's path, with libzip's own
 * words as its detail.
 */
#include "core/ZipArchive.h"

#include "core/AtomicFile.h"

#include <QDir>
#include <QFile>

#include <zip.h>

Outcome ZipArchive::packFile(const QString& zipPath, const QString& filePath,
                             const QString& entryName) {
    // Each error has the same headline, the archive's path in native separators, so only libzip's
    // message changes from case to case.
    const auto failure = [&](const QString& detail) {
        return Outcome::failure(QStringLiteral("Impossible d'écrire l'archive %1")
                                    .arg(QDir::toNativeSeparators(zipPath)),
                                detail);
    };
    return AtomicFile::produce(zipPath, [&](const QString& partial) {
        int code = 0;
        // ZIP_TRUNCATE starts from an empty archive even when something already lies at the
        // temporary path. With no archive, libzip gives only an error code, turned into text
        // through a zip_error_t.
        zip_t* archive =
            zip_open(QFile::encodeName(partial).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        if (!archive) {
            zip_error_t e;
            zip_error_init_with_code(&e, code);
            const QString message = QString::fromLocal8Bit(zip_error_strerror(&e));
            zip_error_fini(&e);
            return failure(message);
        }
        // Offsets 0 and -1 take the whole file. libzip reads the file's data when zip_close writes
        // the archive, so a read failure shows up there.
        zip_source_t* source =
            zip_source_file(archive, QFile::encodeName(filePath).constData(), 0, -1);
        const zip_int64_t index = source ? zip_file_add(archive, entryName.toUtf8().constData(),
                                                        source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8)
                                         : -1;
        // Once zip_file_add succeeds, the archive owns the source; on failure it stays the
        // caller's to free.
        if (source && index < 0)
            zip_source_free(source); // the archive did not take it
        // Level 1 is deflate's fastest. The || chain closes only if the earlier steps worked, and
        // the message is read before zip_discard frees the archive.
        if (index < 0 ||
            zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 1) < 0 ||
            zip_close(archive) < 0) {
            const QString message = QString::fromLocal8Bit(zip_strerror(archive));
            zip_discard(archive);
            return failure(message);
        }
        return Outcome::ok();
    });
}
