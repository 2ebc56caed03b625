#pragma once

class Workbench;

// The commands on the library as a whole: preparing a data folder, a made-up library.
void registerLibraryLineCommands(Workbench& workbench);
