/*
 * Hands one Workbench to each feature's register function in turn, from the library's line
 * commands to the journal's, so a single call fills it with every command offered.
 */
#include "app/Commands.h"

#include "app/LibraryCommands.h"
#include "borrowers/BorrowerCommands.h"
#include "catalogue/BookCommands.h"
#include "catalogue/CatalogueCommands.h"
#include "catalogue/LookupCommands.h"
#include "circulation/CirculationCommands.h"
#include "journal/JournalCommands.h"

// A new feature adds its register function here, and nowhere else.
void registerAllCommands(Workbench& workbench) {
    registerLibraryLineCommands(workbench);
    registerCatalogueCommands(workbench);
    registerBookCommands(workbench);
    registerLookupCommands(workbench);
    registerCirculationCommands(workbench);
    registerBorrowerCommands(workbench);
    registerJournalCommands(workbench);
}
