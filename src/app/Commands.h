#pragma once

class Workbench;

// Every feature's commands, for the window and the command line alike.
void registerAllCommands(Workbench& workbench);
