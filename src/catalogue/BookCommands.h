#pragma once

class Workbench;

// `add-book` and `export-isbn`: cataloguing from the command line, on the services of the
// new-book panel.
void registerBookCommands(Workbench& workbench);
