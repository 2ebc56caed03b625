#pragma once

// The program speaks French whatever the session's language: dates, sizes and Qt's own words
// (file dialogs, buttons) included.
namespace FrenchLocale {

// Before any Qt application object: the locale in force and the system locale Qt's dialogs
// read (taken once from the environment, which is given back so that the programs we start
// keep the user's own).
void use();
// Once the application object exists: Qt's French catalogues, and the few texts of the file
// dialog they lack.
void installTranslations();

} // namespace FrenchLocale
