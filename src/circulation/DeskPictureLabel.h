#pragma once

#include "circulation/DeskSupport.h"

class AppPaths;
class QLabel;

// Shows a desk picture in `label`, scaled to the label. Every key of a scan is a step of a
// desk, so a picture already shown there is not read again.
void showDeskPicture(QLabel* label, const AppPaths& paths, const DeskSupport::Picture& picture);
