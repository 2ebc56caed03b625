#include "core/ZipArchive.h"

#include <QFile>

#include <zip.h>

bool ZipArchive::packFile(const QString& zipPath, const QString& filePath, const QString& entryName,
                          QString* error) {
    const QString partial = zipPath + QStringLiteral(".part");
    QFile::remove(partial);
    auto fail = [&](const QString& message) {
        if (error)
            *error = message;
        QFile::remove(partial);
        return false;
    };
    int code = 0;
    zip_t* archive =
        zip_open(QFile::encodeName(partial).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) {
        zip_error_t e;
        zip_error_init_with_code(&e, code);
        const QString message = QString::fromLocal8Bit(zip_error_strerror(&e));
        zip_error_fini(&e);
        return fail(message);
    }
    zip_source_t* source = zip_source_file(archive, QFile::encodeName(filePath).constData(), 0, -1);
    if (!source || zip_file_add(archive, entryName.toUtf8().constData(), source,
                                ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
        const QString message = QString::fromLocal8Bit(zip_strerror(archive));
        if (source)
            zip_source_free(source);
        zip_discard(archive);
        return fail(message);
    }
    if (zip_close(archive) < 0) {
        const QString message = QString::fromLocal8Bit(zip_strerror(archive));
        zip_discard(archive);
        return fail(message);
    }
    QFile::remove(zipPath);
    if (!QFile::rename(partial, zipPath))
        return fail(QStringLiteral("impossible de renommer %1").arg(partial));
    return true;
}
