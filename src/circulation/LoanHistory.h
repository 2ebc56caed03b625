#pragma once

#include "core/Outcome.h"

#include <QString>
#include <optional>

class AppPaths;

// Historique_emprunt/: one folder per borrower (under their class when they have one), one
// copy of the cover per title returned, named after the title. Read by the borrower history.
namespace LoanHistory {

// The title as the history names its picture: blanks and punctuation become "_", accents go,
// runs of "_" become one, cut to what a file name holds; + ".jpg". Empty for an empty title.
QString pictureName(const QString& title);
// A first name without the mark a loan by inventory number puts after it ("Léa *6*"): it ends
// two characters before the first "*".
QString withoutNumberMark(const QString& firstName);
// The first name as history folders carry it: the mark gone, then the 12 characters a copy
// keeps of it, without surrounding blanks. The return knows the copy's first name and the loan
// desk the borrower record's; both come to this.
QString folderFirstName(const QString& firstName);
// The root of every borrower's history.
QString root(const AppPaths& paths);
// The borrower's folder: Historique_emprunt/<class>/<surname>.<first name>, or without the
// class when it is empty; names trimmed, the first name as folderFirstName() gives it. Each part
// is cut and cleaned into a folder name (a class "." or ".." becomes "_" or "__"). Nothing
// when both names are empty.
std::optional<QString> folder(const AppPaths& paths, const QString& classe, const QString& surname,
                              const QString& firstName);
// Files the cover `images` (or the placeholder when it has none) under the title's name,
// replacing an earlier copy.
Outcome file(const AppPaths& paths, const QString& classe, const QString& surname,
             const QString& firstName, const QString& title, const QString& images);

} // namespace LoanHistory
