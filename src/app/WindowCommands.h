#pragma once

class Library;
class MainWindow;
class Workbench;

// The menus of the window and the commands of the window itself: login, the ways out,
// languages and tips, help, and the configuration and school panels.
void registerWindowCommands(Workbench& workbench, MainWindow& window, Library& library);
