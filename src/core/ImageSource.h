#pragma once

#include <QImage>

// Where photos come from (a picture file, a webcam). The window side provides the real one;
// tests script theirs. Both calls are owned by the main window and may show dialogs.
class ImageSource {
public:
    struct Acquisition {
        int count = 0; // pictures acquired; 0 or less when no source answered
        QImage image;
    };

    virtual ~ImageSource() = default;
    // Lets the user pick the source the next acquisition uses.
    virtual void chooseSource() = 0;
    // One picture from the chosen source.
    virtual Acquisition acquire() = 0;
};

// No source at all (the command line): nothing ever answers.
class NoImageSource : public ImageSource {
public:
    void chooseSource() override {}
    Acquisition acquire() override { return {}; }
};
