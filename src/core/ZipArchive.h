#pragma once

#include "core/Outcome.h"

#include <QString>

// ZIP archives made in process with libzip.
namespace ZipArchive {

// Writes `zipPath` (replacing it atomically; a new one for its owner only) holding the one file
// `filePath` as the entry `entryName`. Deflated at zlib's fastest level: the archive only
// saves room beside the database copy that is the real backup, and the best level took most of
// the closing time on a large catalogue.
Outcome packFile(const QString& zipPath, const QString& filePath, const QString& entryName);

} // namespace ZipArchive
