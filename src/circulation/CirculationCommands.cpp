#include "circulation/CirculationCommands.h"

#include "circulation/LoanDeskPanel.h"
#include "ui/Workbench.h"

void registerCirculationCommands(Workbench& workbench) {
    Workbench::Command c;
    c.menu = QStringLiteral("Emprunts");
    c.caption = QStringLiteral("&Emprunter");
    c.line = 8;
    c.hint = QStringLiteral("Emprunter");
    c.hintIndex = 96;
    c.icon = QStyle::SP_ArrowRight;
    c.toolbar = Workbench::Toolbar::Everyone;
    c.toolbarOrder = 20;
    c.panel = [](Library& library, PanelHost&, QWidget* parent) {
        return new LoanDeskPanel(library, parent);
    };
    workbench.add(c);
}
