#include "app/MainWindow.h"

#include "core/AppPaths.h"
#include "core/Library.h"

#include <QLabel>

MainWindow::MainWindow(Library& library, QWidget* parent)
    : QMainWindow(parent), m_library(library) {
    setWindowTitle(QStringLiteral("Pretalis"));
    auto* home = new QLabel(QStringLiteral("Pretalis\n%1").arg(m_library.paths().dataDir()), this);
    home->setAlignment(Qt::AlignCenter);
    setCentralWidget(home);
    resize(1024, 720);
}
