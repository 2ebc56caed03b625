#pragma once

#include "core/PictureFiles.h"

class AppPaths;
class QLabel;

// Shows a picture of the data folder in `label`, scaled to the label. Desks repaint at every
// key of a scan, so a picture already shown there is not read again.
void showPicture(QLabel* label, const AppPaths& paths, const Picture& picture);
