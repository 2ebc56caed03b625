#pragma once

class Workbench;

// The loan desk's menu entry and toolbar button.
void registerCirculationCommands(Workbench& workbench);
