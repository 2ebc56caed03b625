#pragma once

class Workbench;

// The catalogue's commands: item codes and their barcodes.
void registerCatalogueCommands(Workbench& workbench);
