#pragma once

class Workbench;

// "Voir tous les livres déjà emprumtés": every borrower's loan history, from the teacher role on.
void registerHistoryCommands(Workbench& workbench);
