#pragma once

#include "core/Outcome.h"

#include <QString>

// Folders the program creates hold the school's data (pictures of pupils, backups): they are
// made for their owner only.
namespace PrivateFolder {

// Creates `path` and its missing parents with mode 0700; folders that exist are left as they
// are. Fails, naming the folder, when a part cannot be created or is not a folder.
Outcome make(const QString& path);

// Whether a file can be created in the folder `path` (tried, then removed): a read-only folder
// or disk fails with the reason in French.
Outcome checkWritable(const QString& path);

} // namespace PrivateFolder
