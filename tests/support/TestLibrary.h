#pragma once

#include "core/AppPaths.h"
#include "core/Library.h"
#include "db/Database.h"
#include "support/FakePrompter.h"
#include "support/FixedClock.h"
#include "support/RecordingOpener.h"

#include <QTemporaryDir>

// A Library on a fresh temporary data folder made from the installation template, with the
// database open and fakes at the edges. `root` is the drive root; the data folder is inside it.
class TestLibrary {
public:
    TestLibrary();

    QTemporaryDir root;
    AppPaths paths;
    Database db;
    FakePrompter prompter;
    RecordingOpener opener;
    FixedClock clock;
    Library library;

    static QString templateDir();
};
