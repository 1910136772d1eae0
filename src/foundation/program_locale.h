#pragma once

#include <QLocale>

namespace qv {

// The program speaks Chinese whatever the system's language: Qt's own
// texts (the month and day names of calendars, the date and number texts of
// its widgets) and the order of text sorted on screen come from the Chinese
// locale, as the program's calendar and report functions do. Numbers are
// written without group separators, as the program writes its own; decimal
// point and minus sign are those of the C locale.
QLocale programLocale();

// Makes programLocale() the default. Runs before any window is made (a
// widget keeps the locale it was made with).
void useChineseLocale();

}  // namespace qv
