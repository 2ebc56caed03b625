#pragma once

#include "core/Outcome.h"

#include <QString>

class Prompter;

// Copies every file and folder of `source` into `target` (created when missing), replacing
// files of the same name without asking, each one atomically; new files and folders are for
// their owner only. Blanks around the paths and a trailing separator are ignored. When a
// prompter is given, the target path is shown first. Symbolic links and the temporaries of an
// interrupted write are skipped. A folder is never copied onto itself nor into one of its own
// subfolders (that copy would feed on itself): it is refused before anything is written. Stops
// at the first file that cannot be copied.
namespace FolderCopy {
Outcome copy(const QString& source, const QString& target, Prompter* prompter = nullptr);
}
