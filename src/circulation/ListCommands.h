#pragma once

class Workbench;

// The out and overdue lists: the panel, its menu entries and toolbar button, and the command
// line's `lists` and `send-reminders`.
void registerListCommands(Workbench& workbench);
