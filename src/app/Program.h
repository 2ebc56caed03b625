#pragma once

#include <QString>

// The window face of the program on the data folder `dataDir`: single instance, start-up,
// the window, the ways out. Returns the exit status: 0, or 1 after a message when the library
// cannot be opened or started. A QApplication exists.
int runWindow(const QString& dataDir);
