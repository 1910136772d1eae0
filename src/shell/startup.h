#pragma once

#include <QString>

class QCoreApplication;
class QTranslator;

namespace qv {

// The application's title: the text of its task-bar button and the caption
// of its plain message boxes.
inline const char* const kAppTitle = "Quorvant仓库管理系统8.1";

// The plain message box: the text, the application title as caption, no
// icon and an OK button.
void showPlainMessage(const QString& text);

// The program folder with a trailing separator, from the folder of the
// running executable.
QString programFolder();

// The lock file that keeps a second copy of the program from starting.
QString runningCopyLockFile(const QString& appPath);

// Qt's own dialogs (printer set-up, file choice, print preview) speak the
// program's language: installs the Chinese catalogue of Qt's base module
// from Qt's translations folder. Returns the installed translator (owned by
// app), or null when the catalogue is not installed.
QTranslator* installQtTranslations(QCoreApplication& app);

}  // namespace qv
