#pragma once

class Workbench;

// `lookup`: a code asked of the bibliographic sources from the command line.
void registerLookupCommands(Workbench& workbench);
