#pragma once

#include <QString>

class QWidget;

namespace UiHelpers {

// Waits `ms` milliseconds in the event loop, so the window repaints and its buttons answer;
// pending events are handled at least once, even for 0 ms.
void pause(int ms);

// The program's hint on a control: a title and a text on dark ground, shown while the mouse is
// over it. Attached once per control; a second call changes nothing.
void attachBalloon(QWidget* control, const QString& title, const QString& text);

} // namespace UiHelpers
