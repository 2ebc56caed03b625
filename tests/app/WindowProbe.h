#pragma once

#include "app/MainWindow.h"

#include <QAction>
#include <QMenuBar>
#include <QStringList>

// The menu titles a person sees in the menu bar.
inline QStringList visibleMenus(MainWindow& window) {
    QStringList titles;
    for (QAction* a : window.menuBar()->actions())
        if (a->isVisible())
            titles << a->text();
    return titles;
}
