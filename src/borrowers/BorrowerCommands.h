#pragma once

class Workbench;

// `import-pupils`: the yearly pupil import from the command line.
void registerBorrowerCommands(Workbench& workbench);
