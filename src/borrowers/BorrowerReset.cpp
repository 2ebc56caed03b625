/*
 * Ends every loan and deletes every borrower in one transaction. ask puts the questions first: the
 * administrator's password, which must be non-empty and match the settings, then a confirmation.
 * It returns -1 whenever one of them stops it.
 */
#include "borrowers/BorrowerReset.h"

#include "core/Library.h"
#include "core/Prompter.h"
#include "core/TextIds.h"
#include "db/Database.h"
#include "db/LoanStore.h"
#include "db/Statement.h"
#include "db/Transaction.h"

int BorrowerReset::run(Library& library) {
    Database& db = library.db();
    // The commit comes only after both the loans are ended and the borrowers are deleted, so the
    // two steps are stored together.
    Transaction transaction(db);
    const int copies = LoanStore::endAllLoans(db);
    // The numbering is not reset: the next borrowers follow the last number ever given.
    Statement(db, QStringLiteral("DELETE FROM Emprunteurs")).run();
    transaction.commit();
    return copies;
}

int BorrowerReset::ask(Library& library) {
    Prompter& prompter = library.prompter();
    const Texts& texts = library.texts();
    const std::optional<QString> password =
        prompter.askText(texts.a(A215), texts.a(A214), QString(), true);
    if (!password)
        return -1;
    if (password->isEmpty()) {
        prompter.warn(QStringLiteral("Le mot de passe ne peut être vide"));
        return -1;
    }
    // The typed text must match the stored administrator password exactly.
    if (*password != library.settings().adminPassword)
        return -1; // a wrong password ends it without a word
    if (!prompter.confirm(texts.a(A216), texts.a(A217))) {
        prompter.info(texts.a(A218));
        return -1;
    }
    // The notice is shown before the work starts. The count of copies brought back is shown after
    // it.
    prompter.info(texts.a(A212) + QLatin1Char('\n') + texts.a(A213));
    const int copies = run(library);
    prompter.info(QStringLiteral("%1 exemplaire(s) rendu(s) à la bibliothèque.").arg(copies));
    return copies;
}
