#pragma once

#include <QString>

// ZIP archives made in process with libzip.
namespace ZipArchive {

// Writes `zipPath` (replacing it) holding the one file `filePath` as the entry `entryName`.
// The archive is written beside its final name and renamed, so a crash leaves the old one.
bool packFile(const QString& zipPath, const QString& filePath, const QString& entryName,
              QString* error = nullptr);

} // namespace ZipArchive
