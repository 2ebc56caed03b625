#pragma once

class Workbench;

// "Remettre à zéro le fichier Emprunteurs", and `import-pupils`: the yearly pupil import from
// the command line.
void registerBorrowerCommands(Workbench& workbench);
