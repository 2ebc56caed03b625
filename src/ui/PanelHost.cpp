/*
 * Opens panels as their menu entries do: a Panel is prepared first, then shown through the
 * window's panel switch.
 */
#include "ui/PanelHost.h"

#include "ui/Panel.h"

void PanelHost::open(QWidget* panel) {
    if (!panel)
        return;
    if (auto* p = qobject_cast<Panel*>(panel))
        p->prepare();
    showPanel(panel);
}

QWidget* PanelHost::open(const QString& caption) {
    QWidget* found = panel(caption);
    open(found);
    return found;
}
