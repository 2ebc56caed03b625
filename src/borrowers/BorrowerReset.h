#pragma once

class Library;

// "Remettre à zéro le fichier Emprunteurs": every loan ended and every borrower deleted, in one
// transaction, after the administrator's password and a confirmation. Numbers go on afterwards.
namespace BorrowerReset {

// The copies brought back (the classes they were lent to and their mails stay).
int run(Library& library);
// The questions first; -1 when nothing was done.
int ask(Library& library);

} // namespace BorrowerReset
