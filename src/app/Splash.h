#pragma once

#include <QSplashScreen>

// The window shown while the program starts: the program's name on a banner.
class Splash : public QSplashScreen {
    Q_OBJECT
public:
    Splash();
};
