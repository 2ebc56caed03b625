#pragma once

#include "support/TestLibrary.h"
#include "ui/CaptionTable.h"

// A TestLibrary for windows and panels: with the caption table the window side owns.
class UiTestLibrary : public TestLibrary {
public:
    UiTestLibrary() { library.setCaptions(captions); }
    CaptionTable captions;
};
