#pragma once

#include <QString>

class Prompter;

// Copies every file and folder of `source` into `target` (created when missing), replacing
// files of the same name without asking. Blanks around the paths and a trailing separator are
// ignored. When a prompter is given, the target path is shown first. Symbolic links are
// skipped. True when every file was copied.
namespace FolderCopy {
bool copy(const QString& source, const QString& target, Prompter* prompter = nullptr);
}
