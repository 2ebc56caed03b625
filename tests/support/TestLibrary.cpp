/*
 * Members are built in declaration order, so library gets constructed paths and fakes; the body
 * then prepares the data folder and opens its database.
 */
#include "support/TestLibrary.h"

#include "core/Installation.h"

#include <QProcessEnvironment>

QString TestLibrary::templateDir() {
    return QProcessEnvironment::systemEnvironment().value(QStringLiteral("PRETALIS_TEST_TEMPLATE"));
}

TestLibrary::TestLibrary()
    : paths(root.path() + QStringLiteral("/Pretalis"), templateDir()),
      library(paths, db, prompter, opener, clock) {
    Installation::prepare(paths);
    db.open(paths.database());
}
