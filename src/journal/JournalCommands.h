#pragma once

class Workbench;

// "Afficher le journal", "Restaurer infos" and the command `replay`.
void registerJournalCommands(Workbench& workbench);
