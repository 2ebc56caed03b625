#pragma once

#include "core/ImageSource.h"

#include <QList>

// Replays scripted acquisitions in order (none left: nothing answers) and counts the choices.
class FakeImageSource : public ImageSource {
public:
    void chooseSource() override { ++choices; }
    Acquisition acquire() override {
        ++acquisitions;
        return queued.isEmpty() ? Acquisition{} : queued.takeFirst();
    }
    void answer(const QImage& image) { queued.append({1, image}); }
    void answerNothing(int count = 0) { queued.append({count, QImage()}); }

    QList<Acquisition> queued;
    int choices = 0;
    int acquisitions = 0;
};
