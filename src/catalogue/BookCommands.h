#pragma once

class Workbench;

// The new-book entry and the offline ISBN list: their menu entries, and `add-book` and
// `export-isbn`, cataloguing from the command line on the same services.
void registerBookCommands(Workbench& workbench);
