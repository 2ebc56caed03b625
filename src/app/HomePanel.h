#pragma once

#include <QWidget>

// The panel shown at start and after "A propos".
class HomePanel : public QWidget {
    Q_OBJECT
public:
    explicit HomePanel(const QString& dataDir, QWidget* parent = nullptr);
};
